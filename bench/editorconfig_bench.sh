#!/usr/bin/env bash
# Whole-program runs of --editorconfig over a tree of 10 000 files of 10-100 CR LF lines in 20
# folders, whose .editorconfig asks for LF, no blanks at line ends and a final line end,
# against the list that does the same to every file (/EDU /DE --add=44):
#
#   1. a dry run (what reading each file's properties costs);
#   2. the first run in place, on a fresh copy each time (--no-undo);
#   3. a second run in place, over the tree that follows its properties already: --editorconfig
#      leaves every file as it is, the list rewrites each one.
#
# Each time is the median of ROUNDS runs; ratios above 1 mean --editorconfig is faster.
#
#   bench/editorconfig_bench.sh [BUILD_DIR] [ROUNDS] [WORK_DIR]
set -euo pipefail

build=${1:-build}
rounds=${2:-5}
bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
base=${3:-/tmp}
source "$bench_dir/support/in_place_folder.sh"
"$tessik" --set recursion=1

python3 - <<'PY'
import os, random
random.seed(1)
os.makedirs("tree")
with open("tree/.editorconfig", "w") as f:
    f.write("root = true\n[*.txt]\nend_of_line = lf\ntrim_trailing_whitespace = true\n"
            "insert_final_newline = true\n")
for d in range(20):
    os.makedirs(f"tree/d{d}")
    for n in range(500):
        lines = "".join(f"line {i} of file {n}, some words  \r\n"
                        for i in range(random.randint(10, 100)))
        with open(f"tree/d{d}/f{n}.txt", "w", newline="") as f:
            f.write(lines[:-2])
PY

source "$bench_dir/support/timing.sh"
fresh_copy() { rm -rf copy && cp -r tree copy; }
list=(/EDU /DE --add=44)

echo "processors: $(nproc)   rounds: $rounds   folder: $work"

t_ec=$(time_median : "$tessik" --quiet --dry-run --editorconfig tree /G)
t_list=$(time_median : "$tessik" --quiet --dry-run tree "${list[@]}" /G)
printf '%-40s %8s s   the list %8s s   ratio %s\n' "dry run, --editorconfig" \
  "$(seconds "$t_ec")" "$(seconds "$t_list")" "$(ratio "$t_list" "$t_ec")"

t_ec=$(time_median fresh_copy "$tessik" --quiet --no-undo --editorconfig copy /G)
t_list=$(time_median fresh_copy "$tessik" --quiet --no-undo copy "${list[@]}" /G)
printf '%-40s %8s s   the list %8s s   ratio %s\n' "first run in place, --editorconfig" \
  "$(seconds "$t_ec")" "$(seconds "$t_list")" "$(ratio "$t_list" "$t_ec")"

fresh_copy
"$tessik" --quiet --no-undo --editorconfig copy /G
t_ec=$(time_median : "$tessik" --quiet --no-undo --editorconfig copy /G)
t_list=$(time_median : "$tessik" --quiet --no-undo copy "${list[@]}" /G)
printf '%-40s %8s s   the list %8s s   ratio %s\n' "second run in place, --editorconfig" \
  "$(seconds "$t_ec")" "$(seconds "$t_list")" "$(ratio "$t_list" "$t_ec")"
