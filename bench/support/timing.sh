# Timing helpers for the whole-program benchmarks; source it after setting `rounds`.
now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Runs "$@" ROUNDS times after `prepare`; prints the median nanoseconds.
time_median() {
  local prepare=$1
  shift
  for ((i = 0; i < rounds; i++)); do
    eval "$prepare"
    sync
    local start end
    start=$(now)
    "$@" > /dev/null 2>&1 || true
    end=$(now)
    echo $((end - start))
  done | median
}
