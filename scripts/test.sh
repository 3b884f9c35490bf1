#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite; checks the locking rules of the annotated
# libraries with clang; then the randomised-input tests again under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600

# The locking rules stated in the code (TSK_GUARDED_BY, TSK_REQUIRES...), checked by clang's
# thread-safety analysis: the libraries that hold annotated code, parsed only, every finding an
# error.
printf '%s\n' src/platform/*.cpp src/engine/*.cpp src/io/*.cpp src/run/event_loop.cpp |
  xargs -P"$jobs" -n1 clang++ -std=c++20 -fsyntax-only -Isrc -Wthread-safety \
    -Werror=thread-safety

if compgen -G "tests/fuzz/*.cpp" >/dev/null; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIK_SANITIZE=ON \
    -DTESSIK_BUILD_BENCH=OFF >/dev/null
  cmake --build build-asan -j"$jobs" --target fuzz_tests
  ctest --test-dir build-asan -L fuzz --output-on-failure -j"$jobs" --timeout 900
fi
