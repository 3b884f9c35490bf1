#!/usr/bin/env bash
# An in-place run over a tree that mostly needs no change: 10 000 files of 10-100 lines, one in
# ten with CR LF line ends and the rest with LF, converted with /EDU (--no-undo; the run recorded
# for undo and with --backup beside it). Prints how many files kept their inode (those left as
# they were) and the time, against another build of tessik (OTHER, such as the one before a
# change) on identical copies. Each time is the median of ROUNDS runs; the machine may be shared,
# so the numbers are noisy. Ratios above 1 mean this build is faster.
#
#   bench/unchanged_files_bench.sh [BUILD_DIR] [ROUNDS] [WORK_DIR] [OTHER]
set -euo pipefail

build=${1:-build}
rounds=${2:-5}
bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
base=${3:-/tmp}
other=${4:-}
source "$bench_dir/support/in_place_folder.sh"
[ -z "$other" ] || other=$(realpath "$other")

PYTHONPATH=$bench_dir/support python3 - <<'PY'
from many_files import many_files
import os
many_files()
# Nine files in ten get Unix line ends: /EDU leaves them as they are.
for i, name in enumerate(sorted(os.listdir("files"))):
    if i % 10:
        path = "files/" + name
        text = open(path, newline="").read().replace("\r\n", "\n")
        open(path, "w", newline="").write(text)
PY

source "$bench_dir/support/timing.sh"
fresh_copy() { rm -rf copy state && cp -a files copy; }
# Files of copy/ whose inode the run kept, after one run of "$@".
kept_inodes() {
  fresh_copy
  local before after
  before=$(stat -c '%n %i' copy/*.txt)
  "$@" > /dev/null 2>&1 || true
  after=$(stat -c '%n %i' copy/*.txt)
  comm -12 <(echo "$before") <(echo "$after") | wc -l
}

echo "processors: $(nproc)   rounds: $rounds   folder: $work"
for variant in "--no-undo" "" "--backup=.orig"; do
  label="/EDU in place ${variant:-(with undo)}"
  t_this=$(time_median fresh_copy "$tessik" --quiet $variant 'copy/*.txt' /EDU /G)
  kept=$(kept_inodes "$tessik" --quiet $variant 'copy/*.txt' /EDU /G)
  printf '%-36s %8s s   inodes kept %5s of 10000\n' "$label" "$(seconds "$t_this")" "$kept"
  if [ -n "$other" ]; then
    t_other=$(time_median fresh_copy "$other" --quiet $variant 'copy/*.txt' /EDU /G)
    kept=$(kept_inodes "$other" --quiet $variant 'copy/*.txt' /EDU /G)
    printf '%-36s %8s s   inodes kept %5s of 10000   ratio %s\n' "  $(basename "$(dirname "$(dirname "$other")")")" \
      "$(seconds "$t_other")" "$kept" "$(ratio "$t_other" "$t_this")"
  fi
done
