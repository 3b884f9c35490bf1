#!/usr/bin/env bash
# Times what large files cost side by side with the standard tool or with another way of the
# same run, on the same input, and prints the median of each and their ratio (the other's time
# divided by tessik's: above 1 means tessik is faster):
#
# - reverse line order against tac, a named file and standard input redirected from it, and the
#   memory of both on a file ten times larger (GNU time's maximum resident set);
# - a dry run against the real test-mode run of the same list (DOS to Unix line ends, where
#   every line changes, and a search and replace, where some do);
# - one file ten times larger converted with the default number of jobs against --jobs=1, DOS
#   to Unix line ends and UTF-8 upper case, in test mode, on tmpfs when /dev/shm can take it, so
#   that the disk does not set the pace; beside them the time cat takes to write the same bytes,
#   the part no number of processors shortens;
# - UTF-8 word wrap against fold -s on text of mixed scripts, with all jobs and with one.
#
#   bench/large_files_bench.sh [BUILD_DIR] [ROUNDS] [MEGABYTES]
set -euo pipefail

build=${1:-build}
rounds=${2:-5}
megabytes=${3:-100}
tessik=$(cd "$build" && pwd)/bin/tessik
[ -x "$tessik" ] || { echo "no program at $tessik (build first)" >&2; exit 2; }
command -v /usr/bin/time >/dev/null || { echo "GNU time (/usr/bin/time) is needed" >&2; exit 2; }
source "$(dirname "$0")/support/timing.sh"

work=$(mktemp -d /tmp/tessik_large_bench.XXXXXX)
large=$work
# The large file's run on tmpfs, when it has room for the file and two results.
if [ -w /dev/shm ] && [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt $((megabytes * 1024 * 40)) ]; then
  large=$(mktemp -d /dev/shm/tessik_large_bench.XXXXXX)
fi
trap 'rm -rf "$work" "$large"' EXIT
cd "$work"
export TESSIK_SETTINGS=$work/settings.ini HOME=$work XDG_STATE_HOME=$work/state
"$tessik" --set testMode=1 --set retainDate=0 >/dev/null

python3 - "$megabytes" <<'PY'
import random, sys
random.seed(11)
target = int(sys.argv[1]) * 1024 * 1024
words = ("the cat sat on a mat while another watched Tessik convert lines of text with "
         "CAPITALS, punctuation; and more words").split(" ")
mixed = ("the cat sat on café crème brûlée Straße groß Ærø Łódź naïve señor "
         "Ἀθῆναι ὁδός λόγος Жук жизнь Москва привет 日本語 東京 中文 한국어 "
         "😀 🇫🇷 👍 tabs\tand CAPS 1234").split(" ")
def text(vocabulary, end):
    lines, size = [], 0
    while size < target:
        line = " ".join(random.choice(vocabulary) for _ in range(random.randint(0, 16)))
        lines.append(line + end)
        size += len(line.encode()) + len(end)
    return "".join(lines)
open("dos.txt", "w", encoding="utf-8", newline="").write(text(words, "\r\n"))
open("unix.txt", "w", encoding="utf-8", newline="").write(text(words, "\n"))
open("mixed.txt", "w", encoding="utf-8", newline="").write(text(mixed, "\n"))
PY
for i in $(seq 10); do cat dos.txt; done > "$large/big.txt"
for i in $(seq 10); do cat unix.txt; done > big_unix.txt

echo "processors: $(nproc); rounds: $rounds (median); ${megabytes} MB, large file $((megabytes * 10)) MB in $large"
printf '%-52s %10s %10s %8s\n' "job" "other s" "tessik s" "ratio"
row() { # name other-ns tessik-ns
  awk -v n="$1" -v t="$2" -v o="$3" 'BEGIN {printf "%-52s %10.3f %10.3f %8.2f\n", n, t / 1e9, o / 1e9, t / o}'
}
quiet() { "$@" >/dev/null 2>&1 || true; }

# Reverse line order against tac.
t=$(time_median "" bash -c "tac unix.txt > tac.out")
o=$(time_median "" bash -c "'$tessik' --stdio --add=34 /G < unix.txt > ours.out")
row "reverse line order (tac), standard input from a file" "$t" "$o"
cmp -s tac.out ours.out || echo "  (results differ from tac's)"
o=$(time_median "rm -f unix.txt.tSk" "$tessik" unix.txt --add=34 /G)
row "reverse line order (tac), a named file" "$t" "$o"
memory() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ { print $2 }'; }
tac_kb=$(memory bash -c "tac big_unix.txt > tac.out")
ours_kb=$(memory bash -c "'$tessik' --stdio --add=34 /G < big_unix.txt > ours.out")
printf '%-52s %8s KB %8s KB\n' "  memory of $((megabytes * 10)) MB reversed (tac, tessik)" "$tac_kb" "$ours_kb"
rm -f tac.out ours.out

# A dry run against the real run in test mode.
for list in "/EDU" "/S=cat /R=dog"; do
  t=$(time_median "rm -f dos.txt.tSk" "$tessik" dos.txt $list /G)
  o=$(time_median "" "$tessik" --dry-run dos.txt $list /G)
  row "dry run against the test-mode run, $list" "$t" "$o"
done
rm -f dos.txt.tSk

# One large file on all cores against one.
floor=$(time_median "rm -f '$large/copy.out'" bash -c "cat '$large/big.txt' > '$large/copy.out'")
rm -f "$large/copy.out"
for list in "/EDU" "--text=unix /CU"; do
  t=$(time_median "rm -f '$large/big.txt.tSk'" "$tessik" --jobs=1 "$large/big.txt" $list /G)
  mv "$large/big.txt.tSk" "$large/one.tSk"
  o=$(time_median "rm -f '$large/big.txt.tSk'" "$tessik" "$large/big.txt" $list /G)
  row "$((megabytes * 10)) MB $list, default jobs against --jobs=1" "$t" "$o"
  cmp -s "$large/one.tSk" "$large/big.txt.tSk" || echo "  (results differ)"
  rm -f "$large/one.tSk" "$large/big.txt.tSk"
done
printf '%-52s %10.3f s\n' "  writing the same bytes with cat (the serial floor)" "$(awk -v f="$floor" 'BEGIN { print f / 1e9 }')"

# UTF-8 word wrap against fold -s.
t=$(time_median "" bash -c "fold -s -w 60 < mixed.txt > fold.out")
o=$(time_median "" bash -c "'$tessik' --stdio --text=unix /WW60 /G < mixed.txt > ours.out")
row "word wrap 60 (fold -s), mixed scripts" "$t" "$o"
o=$(time_median "" bash -c "'$tessik' --stdio --jobs=1 --text=unix /WW60 /G < mixed.txt > ours.out")
row "word wrap 60 (fold -s), mixed scripts, --jobs=1" "$t" "$o"
