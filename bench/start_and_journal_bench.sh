#!/usr/bin/env bash
# Whole-program runs where a run's fixed costs and its undo journal matter more than the text:
#
#   1. start-up: `tessik --version` against `sed --version`, and a one-line conversion through
#      --stdio /EDU against `sed 's/\r$//'` of the same line;
#   2. 100 small CR LF files converted in place with /EDU against `sed -i 's/\r$//'` of copies;
#   3. a 100-file run in place while the journal drops an older run of 20 000 files (undoRuns=1),
#      against the same run with an empty journal;
#   4. 100 000 small files in place on a memory file system recorded for undo, with the state
#      folder on the disk as a home folder's is, against the same run with --no-undo.
#
# Each time is the median of ROUNDS runs (start-up: 10 times as many); the machine may be shared,
# so the numbers are noisy. Ratios above 1 mean tessik (or its first variant) is faster.
#
#   bench/start_and_journal_bench.sh [BUILD_DIR] [ROUNDS] [MEMORY_DIR]
#
# MEMORY_DIR (default /dev/shm) holds the files of cases 2 to 4; the state folder of case 4 goes
# under the system's temporary folder, which should lie on a disk.
set -euo pipefail

build=${1:-build}
rounds=${2:-5}
bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
base=${3:-/dev/shm}
source "$bench_dir/support/in_place_folder.sh"
source "$bench_dir/support/timing.sh"
disk_state=$(mktemp -d "${TMPDIR:-/tmp}/tessik_bench_state.XXXXXX")
trap 'rm -rf "$work" "$disk_state"' EXIT

PYTHONPATH=$bench_dir/support python3 - <<'PY'
import os, random
from many_files import line
def files(folder, count, lines):
    os.mkdir(folder)
    for i in range(count):
        with open(f"{folder}/f{i:06d}.txt", "w", newline="") as f:
            f.write("".join(line() + "\r\n" for _ in range(random.randint(*lines))))
files("small", 100, (10, 100))
files("old", 20000, (2, 10))
files("many", 100000, (2, 10))
open("one.txt", "w", newline="").write("a line\r\n")
PY

echo "processors: $(nproc)   rounds: $rounds   files in: $work   state of case 4 in: $disk_state"

start_rounds=$((rounds * 10))
t_version=$(rounds=$start_rounds time_median : "$tessik" --version)
t_sed_version=$(rounds=$start_rounds time_median : sed --version)
t_stdio=$(rounds=$start_rounds time_median : sh -c "exec '$tessik' --stdio /EDU /G < one.txt")
t_sed_line=$(rounds=$start_rounds time_median : sh -c "exec sed 's/\r\$//' < one.txt")
printf '%-44s %8s s   sed --version %8s s   ratio %s (goal: 0.5 or more)\n' \
  "1. tessik --version" "$(seconds "$t_version")" "$(seconds "$t_sed_version")" \
  "$(ratio "$t_sed_version" "$t_version")"
printf '%-44s %8s s   sed           %8s s   ratio %s (goal: 0.5 or more)\n' \
  "   one line through --stdio /EDU" "$(seconds "$t_stdio")" "$(seconds "$t_sed_line")" \
  "$(ratio "$t_sed_line" "$t_stdio")"

fresh_small() { rm -rf copy state && cp -r small copy; }
t_small=$(time_median fresh_small "$tessik" --quiet 'copy/*.txt' /EDU /G)
t_small_plain=$(time_median fresh_small "$tessik" --quiet --no-undo 'copy/*.txt' /EDU /G)
t_sed_small=$(time_median fresh_small sed -i 's/\r$//' copy/*.txt)
printf '%-44s %8s s   sed -i        %8s s   ratio %s (goal: 1 or more; --no-undo %s)\n' \
  "2. 100 small files in place" "$(seconds "$t_small")" "$(seconds "$t_sed_small")" \
  "$(ratio "$t_sed_small" "$t_small")" "$(ratio "$t_sed_small" "$t_small_plain")"

# An older run of 20 000 files is recorded before each timed run, which then drops it.
old_run() {
  rm -rf copy old_copy state && cp -r small copy && cp -r old old_copy
  "$tessik" --quiet 'old_copy/*.txt' /EDU /G > /dev/null 2>&1
}
"$tessik" --set undoRuns=1 > /dev/null
t_dropping=$(time_median old_run "$tessik" --quiet 'copy/*.txt' /EDU /G)
t_empty=$(time_median fresh_small "$tessik" --quiet 'copy/*.txt' /EDU /G)
"$tessik" --set undoRuns=10 > /dev/null
printf '%-44s %8s s   empty journal %8s s   x%s slower (goal: 1.5 or less)\n' \
  "3. 100 files while 20 000 are dropped" "$(seconds "$t_dropping")" "$(seconds "$t_empty")" \
  "$(ratio "$t_dropping" "$t_empty")"

# The originals a run kept at the top of the memory file system go with its state folder.
fresh_many() {
  local volumes
  for volumes in "$disk_state"/state/tessik/runs/*/volumes; do
    [ -f "$volumes" ] && cut -f2 "$volumes" | xargs -r rm -rf
  done
  rm -rf copy "$disk_state/state" && cp -r many copy
}
t_many=$(XDG_STATE_HOME=$disk_state/state time_median fresh_many \
  "$tessik" --quiet 'copy/*.txt' /EDU /G)
t_many_plain=$(XDG_STATE_HOME=$disk_state/state time_median fresh_many \
  "$tessik" --quiet --no-undo 'copy/*.txt' /EDU /G)
fresh_many
rm -rf copy
# The private folders the runs made at the top of the memory file system, once empty.
rmdir "$base/.tessik-$(id -u)/runs" "$base/.tessik-$(id -u)" 2> /dev/null || true
printf '%-44s %8s s   --no-undo     %8s s   x%s slower (goal: 1.2 or less)\n' \
  "4. 100 000 files in place, journal on disk" "$(seconds "$t_many")" \
  "$(seconds "$t_many_plain")" "$(ratio "$t_many" "$t_many_plain")"
