#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite; then the randomised-input tests again under
# AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600

if compgen -G "tests/fuzz/*.cpp" >/dev/null; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIK_SANITIZE=ON \
    -DTESSIK_BUILD_BENCH=OFF >/dev/null
  cmake --build build-asan -j"$jobs" --target fuzz_tests
  ctest --test-dir build-asan -L fuzz --output-on-failure -j"$jobs" --timeout 900
fi
