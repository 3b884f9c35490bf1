#!/usr/bin/env bash
# Times tessik in Unix (UTF-8) text against the standard tools on the same 100 MB of mixed-script
# UTF-8, through standard input and output for both, alternating the two, and prints the median
# of each and their ratio (tool time divided by tessik time: 1.0 or more means tessik is at least
# as fast): upper case against sed's \U under a UTF-8 locale, and the character set conversion
# against iconv for UTF-16LE to UTF-8 and Windows-1252 to UTF-8.
#
#   bench/unicode_bench.sh [BUILD_DIR] [ROUNDS] [MEGABYTES]
set -euo pipefail

build=${1:-build}
rounds=${2:-5}
megabytes=${3:-100}
tessik=$(cd "$build" && pwd)/bin/tessik
[ -x "$tessik" ] || { echo "no program at $tessik (build first)" >&2; exit 2; }

work=$(mktemp -d /tmp/tessik_unicode_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
export TESSIK_SETTINGS=$work/settings.ini
utf8_locale=$(locale -a | grep -i -m1 -E '^(en_US|C)\.utf-?8$' || true)
[ -n "$utf8_locale" ] || { echo "no UTF-8 locale for the tools" >&2; exit 2; }

# Lines of words from several scripts: Latin with accents, Greek, Cyrillic, CJK, emoji, ASCII.
python3 - "$megabytes" <<'PY'
import random, sys
random.seed(5)
words = ("the cat sat on café crème brûlée Straße groß Ærø Łódź naïve señor "
         "Ἀθῆναι ὁδός λόγος Жук жизнь Москва привет 日本語 東京 中文 한국어 "
         "😀 🇫🇷 👍 tabs\tand CAPS 1234").split(" ")
latin = "the cat sat on café crème brûlée señor naïve Æther Über déjà vu 1234 ÀÉÎÕÜ".split(" ")
target = int(sys.argv[1]) * 1024 * 1024
def text(vocabulary):
    lines, size = [], 0
    while size < target:
        line = " ".join(random.choice(vocabulary) for _ in range(random.randint(0, 14)))
        lines.append(line)
        size += len(line.encode()) + 1
    return "\n".join(lines) + "\n"
open("mixed.txt", "w", encoding="utf-8", newline="").write(text(words))
open("utf16le.txt", "wb").write(open("mixed.txt", encoding="utf-8").read().encode("utf-16-le"))
open("ansi.txt", "wb").write(text(latin).encode("cp1252"))
PY

time_it() { # command ; prints nanoseconds
  local start end
  start=$(date +%s%N)
  bash -c "$1" > /dev/null 2>&1
  end=$(date +%s%N)
  echo $((end - start))
}
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

echo "processors: $(nproc); locale for the tools: $utf8_locale; rounds: $rounds (median)"
printf '%-30s %10s %10s %8s\n' "job" "tool s" "tessik s" "ratio"
run_job() { # name tool-command tessik-command check-command
  local name=$1 tool=$2 ours=$3
  local tool_times=() our_times=()
  for ((i = 0; i < rounds; i++)); do
    tool_times+=("$(time_it "$tool")")
    our_times+=("$(time_it "$ours")")
  done
  local t o
  t=$(median "${tool_times[@]}")
  o=$(median "${our_times[@]}")
  awk -v n="$name" -v t="$t" -v o="$o" \
    'BEGIN {printf "%-30s %10.2f %10.2f %8.2f\n", n, t / 1e9, o / 1e9, t / o}'
}

run_job "upper case (sed \\U)" \
  "LC_ALL=$utf8_locale sed 's/.*/\\U&/' < mixed.txt > tool.out" \
  "'$tessik' --stdio --text=unix /CU /G < mixed.txt > ours.out"
run_job "UTF-16LE to UTF-8 (iconv)" \
  "iconv -f UTF-16LE -t UTF-8 < utf16le.txt > tool.out" \
  "'$tessik' --stdio --charset=UTF-16LE:UTF-8 /G < utf16le.txt > ours.out"
cmp -s tool.out ours.out || echo "  (UTF-16LE results differ)"
run_job "Windows-1252 to UTF-8 (iconv)" \
  "iconv -f WINDOWS-1252 -t UTF-8 < ansi.txt > tool.out" \
  "'$tessik' --stdio --charset=windows-1252:UTF-8 /G < ansi.txt > ours.out"
cmp -s tool.out ours.out || echo "  (Windows-1252 results differ)"
