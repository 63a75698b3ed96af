#!/usr/bin/env bash
# Counts the instructions one frame of WholeFrameBench takes, free of the machine's noise: the
# benchmark runs twice under callgrind (valgrind, from apt) for two frame counts, with Mesa's
# rasteriser on the main thread, on a virtual X display of its own; the difference of the two
# totals over the difference of the counts is printed. About five minutes a figure.
# Usage: tools/perf/frame_instructions.sh BUILD_DIR [BENCHMARK_FILTER] [VAR=VALUE ...]
# e.g.   tools/perf/frame_instructions.sh build 'BM_PlayFrameGL/process/1280/720'
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
filter=${2:-BM_PlayFrameGL/process/1280/720}
shift $(( $# > 1 ? 2 : 1 ))
bench=$build/bench/WholeFrameBench
[[ -x $bench ]] || { echo "no $bench (configure with NEBULOCK_BUILD_BENCH=ON)" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "needs valgrind (apt-get install valgrind)" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/nebulock-instr.XXXXXX")
xvfb=
cleanup() { [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
exec 3>"$work/display.txt"
Xvfb -displayfd 3 -screen 0 2560x1440x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 1 100); do [[ -s $work/display.txt ]] && break; sleep 0.1; done
# One Mesa shader cache for both runs, filled by a first run, so neither pays for compiles alone.
export DISPLAY=:$(head -n1 "$work/display.txt") SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 HOME=$work \
    XDG_CACHE_HOME=$work/cache "$@"
count() {
    NEBULOCK_BENCH_FRAMES=$1 valgrind --tool=callgrind --smc-check=all --callgrind-out-file=/dev/null \
        "$bench" --benchmark_filter="$filter" 2>&1 | awk '/Collected/ {s += $4} END {print s}'
}
# The first frame count is long enough for every shader variant the frames use to be compiled:
# one compile between the two counts would add millions to the figure.
first=${NEBULOCK_FRAMES_FIRST:-40}
second=$(( first * 2 ))
count 2 >/dev/null
a=$(count "$first")
b=$(count "$second")
awk -v a="$a" -v b="$b" -v n="$first" -v f="$filter" 'BEGIN {printf "%s: %.1f M instructions a frame\n", f, (b - a) / n / 1e6}'
