#!/usr/bin/env bash
# Builds and runs every test: the normal build (unit, end-to-end), the unit tests again under
# AddressSanitizer + UndefinedBehaviorSanitizer, the threaded ones under ThreadSanitizer, and the
# parsers of outside input under libFuzzer. Fails on any failure or sanitizer report.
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

# Worker threads under ThreadSanitizer: the audio system's threads (decoder, SDL callback,
# callers), the score table and settings locks, and a network session shutting down on one thread
# while its peer is serviced on another.
TSAN_TESTS=(media data net)
echo "== build (tsan: ${TSAN_TESTS[*]})"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNEBULOCK_BUILD_BENCH=OFF \
    -DNEBULOCK_BUILD_ASSETS=OFF -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_C_FLAGS="-fsanitize=thread" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build build-tsan -j "$jobs" --target "${TSAN_TESTS[@]/%/_tests}"
for t in "${TSAN_TESTS[@]}"; do
    echo "== tests (tsan, $t)"
    TSAN_OPTIONS=halt_on_error=1:exitcode=88 ctest --test-dir build-tsan --output-on-failure -j "$jobs" \
        -L unit -R "^$t\\." --timeout 600
done

# The parsers of outside input under libFuzzer (clang), for a bounded time each.
echo "== fuzz (libFuzzer + asan)"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DNEBULOCK_BUILD_TESTS=OFF -DNEBULOCK_BUILD_BENCH=OFF \
    -DNEBULOCK_BUILD_ASSETS=OFF -DNEBULOCK_BUILD_FUZZERS=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fuzzers=()
for src in fuzz/*.cpp; do
    fuzzers+=("$(basename "$src" .cpp)")
done
cmake --build build-fuzz -j "$jobs" --target "${fuzzers[@]}"
root=$PWD
for f in "${fuzzers[@]}"; do
    work=$(mktemp -d "${TMPDIR:-/tmp}/nebulock-fuzz.XXXXXX")
    echo "-- $f (${FUZZ_SECONDS:-20} s)"
    (cd "$work" && ASAN_OPTIONS=detect_leaks=1 "$root/build-fuzz/fuzz/$f" -max_total_time="${FUZZ_SECONDS:-20}" \
        -print_final_stats=1 -artifact_prefix="$work/" "$work" "$root/fuzz/corpus/$f" 2>&1 | tail -n 12) \
        || { echo "fuzzer $f failed; artifacts in $work"; exit 1; }
    rm -rf "$work"
done
echo "== all tests passed"
