#!/usr/bin/env bash
# Whole-program runs for what a run keeps to be undone and what a dry run shows:
#
#   1. 10 000 files of 10-100 CR LF lines each converted in place with /EDU, recorded for undo
#      (the default: each original kept by a hard link, a journal line per file) against the
#      same run with --no-undo, twice: as the first run recorded (no runs kept before) and in the
#      steady state, where ten runs are kept already and each run drops the oldest;
#   2. --diff of a 100 MB text with a change on every 50th line against `diff -u` of the same
#      before and after files (the after file made beforehand by a real run).
#
# Each time is the median of ROUNDS runs; the machine may be shared, so the numbers are noisy.
# Ratios above 1 mean tessik (or its first variant) is faster.
#
#   bench/undo_diff_bench.sh [BUILD_DIR] [ROUNDS] [WORK_DIR]
set -euo pipefail

build=${1:-build}
rounds=${2:-5}
bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
base=${3:-/tmp}
source "$bench_dir/support/in_place_folder.sh"

PYTHONPATH=$bench_dir/support python3 - <<'PY'
import os, random
from many_files import line, many_files
many_files()
lines = []
for i in range(20000):
    lines.append(("zebra " if i % 50 == 0 else "") + line() + "\n")
block = "".join(lines).encode()
data = (block * ((100 << 20) // len(block) + 1))[: 100 << 20]
open("big.txt", "wb").write(data)
PY
cp big.txt after.txt
"$tessik" --quiet --no-undo after.txt /S=zebra /R=horse /G

source "$bench_dir/support/timing.sh"
fresh_copy() { rm -rf copy state && cp -r files copy; }
# The runs recorded before stay: only the files are made anew.
files_only() { rm -rf copy && cp -r files copy; }

echo "processors: $(nproc)   rounds: $rounds   folder: $work"
first=$(time_median fresh_copy "$tessik" --quiet copy /EDU /G)
plain=$(time_median fresh_copy "$tessik" --quiet --no-undo copy /EDU /G)
# Ten runs kept (the default limit), so that each timed run drops the oldest one's originals.
rm -rf state
for ((run = 0; run < 10; run++)); do
  files_only
  "$tessik" --quiet copy /EDU /G > /dev/null 2>&1 || true
done
steady=$(time_median files_only "$tessik" --quiet copy /EDU /G)
kept=$("$tessik" --runs 2>/dev/null | grep -c '^ *[0-9]' || true)
echo "10 000 files in place: --no-undo $(seconds "$plain") s; journal, first run" \
  "$(seconds "$first") s (journal costs x$(ratio "$first" "$plain")); journal, steady state with" \
  "$kept runs kept $(seconds "$steady") s (journal costs x$(ratio "$steady" "$plain"), goal <= 1.10)"

ours=$(time_median : "$tessik" --diff big.txt /S=zebra /R=horse /G)
theirs=$(time_median : diff -u big.txt after.txt)
"$tessik" --diff big.txt /S=zebra /R=horse /G 2>/dev/null > ours.patch || true
cp big.txt patched.txt
patch -s patched.txt < ours.patch && cmp -s patched.txt after.txt && check=ok || check=FAILED
echo "--diff of 100 MB: tessik $(seconds "$ours") s, diff -u $(seconds "$theirs") s," \
  "ratio $(ratio "$theirs" "$ours") (patch check: $check)"
