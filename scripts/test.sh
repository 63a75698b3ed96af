#!/usr/bin/env bash
# Builds and runs every test: the normal build (unit, end-to-end), the unit tests again under
# AddressSanitizer + UndefinedBehaviorSanitizer, the threaded ones under ThreadSanitizer, and the
# parsers of outside input under libFuzzer. Fails on any failure or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# Every C++ file of the tree as the project's .clang-format lays it out.
echo "== formatting"
unformatted=$({ git ls-files -z -- '*.cpp' '*.h' '*.c' | xargs -0 -r clang-format --dry-run -Werror 2>&1 || true; } \
    | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
    echo "not formatted (clang-format -i them):"
    echo "$unformatted"
    exit 1
fi

# Builds and flags come from CMakePresets.json.
echo "== build (RelWithDebInfo)"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
echo "== tests"
ctest --preset default -j "$jobs"

echo "== build (asan + ubsan)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
echo "== tests (asan + ubsan)"
ctest --preset asan -j "$jobs"
echo "== end to end (asan + ubsan): the intro, on the normal build's assets"
ctest --preset asan-intro

# Worker threads under ThreadSanitizer: the audio system's threads (decoder, SDL callback,
# callers), the score table and settings locks, a network session shutting down on one thread
# while its peer is serviced on another, the online threads (refresh, sign-in listener) and the
# profile screen's typed-token check.
TSAN_TESTS=(media data net online online_backend states states_backend)
echo "== build (tsan: ${TSAN_TESTS[*]})"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target "${TSAN_TESTS[@]/%/_tests}"
for t in "${TSAN_TESTS[@]}"; do
    echo "== tests (tsan, $t)"
    ctest --preset tsan -j "$jobs" -R "^$t\\."
done
# The intro screen's sound track thread.
echo "== tests (tsan, intro screen)"
cmake --build --preset tsan -j "$jobs" --target states_tests
ctest --preset tsan -j "$jobs" -R '^states\.VideoState'

# The parsers of outside input under libFuzzer (clang), for a bounded time each.
echo "== fuzz (libFuzzer + asan)"
cmake --preset fuzz >/dev/null
fuzzers=()
for src in fuzz/*.cpp; do
    fuzzers+=("$(basename "$src" .cpp)")
done
cmake --build --preset fuzz -j "$jobs" --target "${fuzzers[@]}"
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
