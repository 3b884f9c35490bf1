#!/usr/bin/env bash
# Times the whole tessik program against the standard tool for the same job on the same 100 MB
# file, alternating the two, and prints the best time of each and their ratio (tool time divided
# by tessik time: 1.0 or more means tessik is at least as fast). tessik flushes each result to
# the disk before putting it in place; the tools do not, so the tool is also timed followed by
# `sync -d` of its output, the same durability.
#
#   bench/whole_program_bench.sh [BUILD_DIR] [ROUNDS] [MEGABYTES] [JOBS]
#
# JOBS is an extended regular expression: only the jobs whose names it matches are timed.
set -euo pipefail

build=${1:-build}
rounds=${2:-3}
megabytes=${3:-100}
jobs=${4:-.}
tessik=$(cd "$build" && pwd)/bin/tessik
[ -x "$tessik" ] || { echo "no program at $tessik (build first)" >&2; exit 2; }

work=$(mktemp -d /tmp/tessik_whole_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
export TESSIK_SETTINGS=$work/settings.ini
# Results go beside the input as NAME.tSk, as the tools' go to a new file.
"$tessik" --set testMode=1 --set retainDate=0 --set recursion=0 --set outputToFile=1 \
  --set inputFromFile=1 --set changeExtension=0 --set changeBaseDir=0

# Text of words, numbers, tabs and some "cat"s, in lines of varied length.
python3 - "$megabytes" <<'PY'
import random, sys
random.seed(7)
words = ("the cat sat on a mat while another cat\twatched Tessik convert 1234 lines of text "
         "with tabs\tand CAPITALS, punctuation; and more words for the sort").split(" ")
target = int(sys.argv[1]) * 1024 * 1024
lines, size = [], 0
while size < target:
    line = " ".join(random.choice(words) for _ in range(random.randint(0, 18)))
    lines.append(line)
    size += len(line) + 1
unix = "\n".join(lines) + "\n"
open("unix.txt", "w", newline="").write(unix)
open("dos.txt", "w", newline="").write(unix.replace("\n", "\r\n"))
PY

time_it() { # command... ; prints nanoseconds
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null 2>&1
  end=$(date +%s%N)
  echo $((end - start))
}
min() { if (($2 == 0 || $1 < $2)); then echo "$1"; else echo "$2"; fi; }

echo "locale for the tools: ${LC_ALL:-${LANG:-C}}"
printf '%-18s %10s %12s %10s %8s %10s\n' "job" "tool s" "tool+sync s" "tessik s" "ratio" "sync ratio"
run_job() { # name input tool-command tessik-switches...
  local name=$1 input=$2 tool=$3
  shift 3
  [[ $name =~ $jobs ]] || return 0
  local t_tool=0 t_synced=0 t_tessik=0 t
  for ((i = 0; i < rounds; i++)); do
    rm -f out
    t=$(time_it bash -c "$tool")
    t_tool=$(min "$t" "$t_tool")
    rm -f out
    t=$(time_it bash -c "$tool && sync -d out")
    t_synced=$(min "$t" "$t_synced")
    rm -f out "$input.tSk"
    t=$(time_it "$tessik" --quiet "$input" "$@" /G)
    t_tessik=$(min "$t" "$t_tessik")
    rm -f "$input.tSk"
  done
  awk -v n="$name" -v a="$t_tool" -v s="$t_synced" -v b="$t_tessik" \
    'BEGIN { printf "%-18s %10.3f %12.3f %10.3f %8.2f %10.2f\n", n, a / 1e9, s / 1e9, b / 1e9, a / b, s / b }'
}

run_job "dos2unix" dos.txt "dos2unix -q -n dos.txt out" /EDU
run_job "tr a-z A-Z" unix.txt "tr a-z A-Z < unix.txt > out" /CU
run_job "sed s/cat/dog/g" unix.txt "sed s/cat/dog/g unix.txt > out" /S=cat /R=dog
run_job "base64 -w76" unix.txt "base64 -w76 unix.txt > out" --add=23
run_job "uuencode" unix.txt "uuencode unix.txt unix.txt > out" --add=20
run_job "xxd" unix.txt "xxd unix.txt > out" --add=30
run_job "expand" unix.txt "expand unix.txt > out" /TS8
run_job "tac" unix.txt "tac unix.txt > out" --add=34
run_job "sort" unix.txt "sort unix.txt > out" --add=sort
# The pattern entries against sed -E and grep -E with the same expressions. The tools' locale
# decides how they read characters; tessik reads Windows-1252 bytes.
run_job "sed -E s/cat/dog/g" unix.txt "sed -E 's/cat/dog/g' unix.txt > out" --regex=cat --with=dog
run_job "sed -E groups" unix.txt "sed -E 's/(cat|mat)s? ([a-z]+)/\\2 \\1/g' unix.txt > out" \
  '--regex=(cat|mat)s? ([a-z]+)' '--with=\2 \1'
run_job "grep -E cat" unix.txt "grep -E cat unix.txt > out" --keep-lines=cat
run_job "grep -vE cat" unix.txt "grep -vE cat unix.txt > out" --drop-lines=cat
run_job "grep -E anchored" unix.txt "grep -E '^(the|a) [a-z]+ [0-9]' unix.txt > out" \
  '--keep-lines=^(the|a) [a-z]+ [0-9]'
run_job "grep -vE anchored" unix.txt "grep -vE '^(the|a) [a-z]+ [0-9]' unix.txt > out" \
  '--drop-lines=^(the|a) [a-z]+ [0-9]'
run_job "grep -E classes" unix.txt "grep -E '[0-9]{4} [a-z]+s\\b' unix.txt > out" \
  '--keep-lines=[0-9]{4} [a-z]+s\b'
