#!/usr/bin/env bash
# Whole-program runs of the cases where a run's own costs matter more than the conversion:
#
#   1. 10 000 files of 10-100 CR LF lines each converted in place with /EDU (--no-undo; the run
#      recorded for undo is shown beside it), against
#      `sed -i 's/\r$//'` and `dos2unix` on identical copies (the tools are also timed followed by
#      `sync -f` of the folder, the durability tessik keeps: each result is on disk before it
#      replaces its original, and the renames are on disk before the run ends);
#   2. 1 MB of ordinary text through the Base 64 decoder (--add=24: about 170 000 warnings)
#      against 1 MB of valid Base 64;
#   3. a CPU-bound list (hex dump, then Base 64) over 8 files of 50 MB, with the default --jobs
#      against --jobs=1.
#
# Each time is the median of ROUNDS runs; the machine may be shared, so the numbers are noisy.
# Ratios above 1 mean tessik (or its first variant) is faster.
#
#   bench/many_files_bench.sh [BUILD_DIR] [ROUNDS] [WORK_DIR]
#
# WORK_DIR (default: a new folder under /tmp) holds the files: on a disk the in-place case pays
# for real flushes; /dev/shm shows the processor side alone. Case 3 needs about 3.5 GB there.
set -euo pipefail

build=${1:-build}
rounds=${2:-5}
bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
base=${3:-/tmp}
source "$bench_dir/support/in_place_folder.sh"

PYTHONPATH=$bench_dir/support python3 - <<'PY'
import base64, os, random
from many_files import line, many_files
many_files()
text, size = [], 0
while size < 1 << 20:
    l = line() + "\n"
    text.append(l)
    size += len(l)
open("junk.txt", "w").write("".join(text)[: 1 << 20])
open("valid.b64", "wb").write(base64.encodebytes(random.randbytes(786432))[: 1 << 20])
block = "".join(line() + "\n" for _ in range(20000)).encode()
data = (block * ((50 << 20) // len(block) + 1))[: 50 << 20]
os.mkdir("big")
for i in range(8):
    open(f"big/b{i}.txt", "wb").write(data)
PY

source "$bench_dir/support/timing.sh"
fresh_copy() { rm -rf copy && cp -r files copy; }

echo "processors: $(nproc)   rounds: $rounds   folder: $work"

t_tessik=$(time_median fresh_copy "$tessik" --quiet --no-undo 'copy/*.txt' /EDU /G)
t_journal=$(time_median "fresh_copy; rm -rf state" "$tessik" --quiet 'copy/*.txt' /EDU /G)
t_sed=$(time_median fresh_copy sed -i 's/\r$//' copy/*.txt)
t_sed_sync=$(time_median fresh_copy bash -c "sed -i 's/\r$//' copy/*.txt && sync -f copy")
t_d2u=$(time_median fresh_copy dos2unix -q copy/*.txt)
t_d2u_sync=$(time_median fresh_copy bash -c "dos2unix -q copy/*.txt && sync -f copy")
printf '%-34s %8s s\n' "10 000 files /EDU in place, tessik" "$(seconds "$t_tessik")"
printf '%-34s %8s s   sed -i ratio %s (the first run recorded for undo)\n' \
  "  the same with the undo journal" "$(seconds "$t_journal")" "$(ratio "$t_sed" "$t_journal")"
printf '%-34s %8s s   ratio %s   (with sync -f: %s)\n' "  sed -i" "$(seconds "$t_sed")" \
  "$(ratio "$t_sed" "$t_tessik")" "$(ratio "$t_sed_sync" "$t_tessik")"
printf '%-34s %8s s   ratio %s   (with sync -f: %s)\n' "  dos2unix" "$(seconds "$t_d2u")" \
  "$(ratio "$t_d2u" "$t_tessik")" "$(ratio "$t_d2u_sync" "$t_tessik")"

t_junk=$(time_median "rm -f junk.txt.*" "$tessik" --quiet /T junk.txt --add=24 /G)
t_valid=$(time_median "rm -f valid.b64.*" "$tessik" --quiet /T valid.b64 --add=24 /G)
printf '%-34s %8s s\n' "1 MB of text through --add=24" "$(seconds "$t_junk")"
printf '%-34s %8s s   junk / valid %s (goal: 2 or less)\n' "1 MB of valid Base 64" \
  "$(seconds "$t_valid")" "$(ratio "$t_junk" "$t_valid")"

t_jobs=$(time_median "rm -f big/*.tSk" "$tessik" --quiet /T 'big/*.txt' --add=30 --add=23 /G)
t_one=$(time_median "rm -f big/*.tSk" "$tessik" --quiet --jobs=1 /T 'big/*.txt' --add=30 --add=23 /G)
rm -f big/*.tSk
printf '%-34s %8s s\n' "8 x 50 MB hex dump + Base 64" "$(seconds "$t_jobs")"
printf '%-34s %8s s   ratio %s (goal: 4 or more)\n' "  --jobs=1" "$(seconds "$t_one")" \
  "$(ratio "$t_one" "$t_jobs")"
