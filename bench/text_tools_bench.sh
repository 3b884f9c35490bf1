#!/usr/bin/env bash
# Times tessik against the standard tool for the same job on the same input, through standard
# input and output for both, alternating the two, and prints the median of each and their ratio
# (tool time divided by tessik time: above 1 means tessik is faster): UTF-8 upper case of mixed
# scripts against tr, sort in the C locale against sort, Base 64 and UU encoding against base64
# and uuencode, kept lines against grep -E (a group over words, a log pattern over a log). Then
# the peak memory of both sorts (GNU time), for MEGABYTES and ten times that, and a sort of four
# times that under ulimit -v of half of it.
#
#   bench/text_tools_bench.sh [BUILD_DIR] [ROUNDS] [MEGABYTES]
set -euo pipefail

build=${1:-build}
rounds=${2:-5}
megabytes=${3:-100}
tessik=$(cd "$build" && pwd)/bin/tessik
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$tessik" ] || { echo "no program at $tessik (build first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "GNU time (package time) is needed for the memory rows" >&2; exit 2; }

work=$(mktemp -d /tmp/tessik_text_tools_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
export TESSIK_SETTINGS=$work/settings.ini
export TMPDIR=$work
source "$here/support/timing.sh"

python3 - "$megabytes" <<'PY'
import random, sys
random.seed(5)
target = int(sys.argv[1]) * 1024 * 1024
def text(vocabulary, size):
    lines, total = [], 0
    while total < size:
        line = " ".join(random.choice(vocabulary) for _ in range(random.randint(0, 14)))
        lines.append(line)
        total += len(line.encode()) + 1
    return "\n".join(lines) + "\n"
mixed = ("the cat sat on café crème brûlée Straße groß Ærø Łódź naïve señor "
         "Ἀθῆναι ὁδός λόγος Жук жизнь Москва привет 日本語 東京 中文 한국어 "
         "😀 🇫🇷 👍 tabs\tand CAPS 1234").split(" ")
plain = ("the cat sat on a mat while another cat\twatched Tessik convert 1234 lines of text "
         "with tabs\tand CAPITALS, punctuation; and more words for the sort").split(" ")
open("mixed.txt", "w", encoding="utf-8", newline="").write(text(mixed, target))
open("plain.txt", "w", newline="").write(text(plain, target))
open("half.txt", "w", newline="").write(text(plain, target // 2))
# A service's log: mostly INFO and DEBUG lines, a few warnings and errors.
levels = ["INFO"] * 40 + ["DEBUG"] * 12 + ["WARN"] * 3 + ["ERROR"]
events = ["GET /api/v1/items/{n} 200 {m}ms", "POST /api/v1/orders 201 {m}ms",
          "cache hit key=user:{n}", "connection refused by 10.0.{a}.{b}:5432",
          "request timeout after {m}ms", "retrying in {m}ms", "user {u} logged in",
          "job {n} finished in {m}ms", "queue depth {a}"]
log, total = [], 0
while total < target:
    line = "2024-05-17T%02d:%02d:%02d.%03dZ %-5s [worker-%d] %s\n" % (
        random.randrange(24), random.randrange(60), random.randrange(60), random.randrange(1000),
        random.choice(levels), random.randrange(16),
        random.choice(events).format(n=random.randrange(100000), m=random.randrange(5000),
                                     a=random.randrange(256), b=random.randrange(256),
                                     u=random.choice(["alice", "bob", "carol", "dave"])))
    log.append(line)
    total += len(line)
open("log.txt", "w", newline="").write("".join(log))
PY

echo "rounds: $rounds (median)"
printf '%-34s %10s %10s %8s\n' "job" "tool s" "tessik s" "ratio"
run_job() { # name tool-command tessik-command
  local name=$1 tool=$2 ours=$3 tool_times=() our_times=()
  for ((i = 0; i < rounds; i++)); do
    tool_times+=("$(rounds=1 time_median : bash -c "$tool")")
    our_times+=("$(rounds=1 time_median : bash -c "$ours")")
  done
  local t o
  t=$(printf '%s\n' "${tool_times[@]}" | median)
  o=$(printf '%s\n' "${our_times[@]}" | median)
  awk -v n="$name" -v t="$t" -v o="$o" \
    'BEGIN {printf "%-34s %10.3f %10.3f %8.2f\n", n, t / 1e9, o / 1e9, t / o}'
}

run_job "upper case (tr, C.UTF-8)" \
  "LC_ALL=C.UTF-8 tr '[:lower:]' '[:upper:]' < mixed.txt > tool.out" \
  "LC_ALL=C.UTF-8 '$tessik' --stdio --text=unix /CU /G < mixed.txt > ours.out"
run_job "sort (C)" "LC_ALL=C sort plain.txt > tool.out" \
  "LC_ALL=C '$tessik' --stdio --add=sort /G < plain.txt > ours.out"
cmp -s tool.out ours.out || echo "  (sort results differ)"
run_job "base64 -w76 (half the size)" "base64 -w76 < half.txt > tool.out" \
  "'$tessik' --stdio --add=23 /G < half.txt > ours.out"
run_job "uuencode (half the size)" "uuencode half.txt < half.txt > tool.out" \
  "'$tessik' --stdio --add=20 /G < half.txt > ours.out"
run_job "kept lines (ab|cd)x (grep -E)" "LC_ALL=C grep -E '(ab|cd)x' < plain.txt > tool.out" \
  "LC_ALL=C '$tessik' --stdio '--keep-lines=(ab|cd)x' /G < plain.txt > ours.out"
cmp -s tool.out ours.out || echo "  (kept lines differ)"
log_pattern='(ERROR|WARN).*(timeout|refused)'
run_job "kept lines, log (grep -E)" "LC_ALL=C grep -E '$log_pattern' < log.txt > tool.out" \
  "LC_ALL=C '$tessik' --stdio '--keep-lines=$log_pattern' /G < log.txt > ours.out"
cmp -s tool.out ours.out || echo "  (kept lines differ)"

peak() { # command...; prints the peak resident megabytes
  /usr/bin/time -f '%M' -o peak.txt "$@" > /dev/null 2>&1 || true
  awk '{ printf "%.0f", $1 / 1024 }' peak.txt
}
echo
printf '%-34s %10s %10s\n' "sort memory (C)" "sort MB" "tessik MB"
for copies in 1 10; do
  rm -f big.txt
  for ((c = 0; c < copies; c++)); do cat plain.txt >> big.txt; done
  size=$(($(stat -c %s big.txt) >> 20))
  s=$(peak env LC_ALL=C sort -o tool.out big.txt)
  o=$(peak bash -c "LC_ALL=C '$tessik' --stdio --add=sort /G < big.txt > ours.out")
  printf '%-34s %10s %10s\n' "$size MB input" "$s" "$o"
done
rm -f big.txt
for ((c = 0; c < 40; c++)); do cat plain.txt >> big.txt; done
size=$(($(stat -c %s big.txt) >> 20))
limit=$((size * 1024 / 2))
if (ulimit -v "$limit" && LC_ALL=C "$tessik" --stdio --add=sort /G < big.txt > ours.out); then
  LC_ALL=C sort big.txt | cmp -s - ours.out && result="sorted, same as sort" || result="DIFFERS"
else
  result="FAILED"
fi
echo "$size MB under ulimit -v $((limit >> 10)) MB: $result"
