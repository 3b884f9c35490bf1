#!/usr/bin/env bash
# Times tessik's layout conversions in Unix (UTF-8) text against the standard tools for the same
# job on the same 100 MB, through standard input and output for both, and prints the median of
# each and their ratio (tool time divided by tessik time: 1.0 or more means tessik is at least as
# fast): tabs to spaces against expand, spaces to tabs against unexpand -a and word wrap against
# fold -s, on English text and on text of mixed scripts (accents, Greek, Cyrillic, CJK, emoji).
# The tools count bytes where tessik counts terminal columns, so on the mixed text the results
# differ; the work is the same.
#
#   bench/layout_bench.sh [BUILD_DIR] [ROUNDS] [MEGABYTES]
set -euo pipefail

build=${1:-build}
rounds=${2:-5}
megabytes=${3:-100}
tessik=$(cd "$build" && pwd)/bin/tessik
[ -x "$tessik" ] || { echo "no program at $tessik (build first)" >&2; exit 2; }
source "$(dirname "$0")/support/timing.sh"

work=$(mktemp -d /tmp/tessik_layout_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
export TESSIK_SETTINGS=$work/settings.ini

python3 - "$megabytes" <<'PY'
import random, sys
random.seed(9)
english = ("the cat sat on a mat while another cat\twatched Tessik convert 1234 lines of text "
           "with tabs\tand CAPITALS, punctuation; and more  words  for the sort").split(" ")
mixed = ("the cat sat on café crème brûlée Straße groß Ærø Łódź naïve señor "
         "Ἀθῆναι ὁδός λόγος Жук жизнь Москва привет 日本語 東京 中文 한국어 "
         "😀 🇫🇷 👍 tabs\tand CAPS 1234").split(" ")
target = int(sys.argv[1]) * 1024 * 1024
def text(vocabulary):
    lines, size = [], 0
    while size < target:
        line = " ".join(random.choice(vocabulary) for _ in range(random.randint(0, 18)))
        lines.append(line)
        size += len(line.encode()) + 1
    return "\n".join(lines) + "\n"
open("english.txt", "w", encoding="utf-8", newline="").write(text(english))
open("mixed.txt", "w", encoding="utf-8", newline="").write(text(mixed))
PY

echo "processors: $(nproc); rounds: $rounds (median); ${megabytes} MB each"
printf '%-38s %10s %10s %8s\n' "job" "tool s" "tessik s" "ratio"
run_job() { # name input tool-command tessik-switches...
  local name=$1 input=$2 tool=$3
  shift 3
  local t o
  t=$(time_median "" bash -c "$tool < $input > tool.out")
  o=$(time_median "" bash -c "'$tessik' --stdio --text=unix $* /G < $input > ours.out")
  awk -v n="$name" -v t="$t" -v o="$o" \
    'BEGIN {printf "%-38s %10.3f %10.3f %8.2f\n", n, t / 1e9, o / 1e9, t / o}'
}

for text in english mixed; do
  run_job "tabs to spaces (expand), $text" $text.txt "expand -t 8" /TS8
  run_job "spaces to tabs (unexpand -a), $text" $text.txt "unexpand -a -t 8" /ST8
  run_job "word wrap 60 (fold -s), $text" $text.txt "fold -s -w 60" /WW60
done
