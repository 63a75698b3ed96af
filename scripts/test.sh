#!/usr/bin/env bash
# Builds and runs every test: the normal build (unit, end-to-end) and the unit tests again
# under AddressSanitizer + UndefinedBehaviorSanitizer. Fails on any failure or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

echo "== build (RelWithDebInfo)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

echo "== build (asan + ubsan)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNEBULOCK_BUILD_BENCH=OFF \
    -DNEBULOCK_BUILD_ASSETS=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    -DCMAKE_C_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan -j "$jobs"
echo "== tests (asan + ubsan)"
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:exitcode=86
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=87
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
ctest --test-dir build-asan --output-on-failure -j "$jobs" -L unit --timeout 600

# The audio system's threads (decoder, SDL callback, callers) under ThreadSanitizer.
echo "== build (tsan, media)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNEBULOCK_BUILD_BENCH=OFF \
    -DNEBULOCK_BUILD_ASSETS=OFF -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_C_FLAGS="-fsanitize=thread" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build build-tsan -j "$jobs" --target media_tests
echo "== tests (tsan, media)"
TSAN_OPTIONS=halt_on_error=1:exitcode=88 ctest --test-dir build-tsan --output-on-failure -j "$jobs" \
    -L unit -R '^media\.' --timeout 600
echo "== all tests passed"
