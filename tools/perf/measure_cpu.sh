#!/usr/bin/env bash
# Measures the game's process CPU on a virtual X display (Xvfb's GL is Mesa's software rasteriser,
# so every drawn pixel costs CPU): in the idle menu or in a classic game kept alive by soft drops.
# Usage: tools/perf/measure_cpu.sh BUILD_DIR [menu|play] [SECONDS] [WIDTHxHEIGHT]
# (the window is resized to WIDTHxHEIGHT when given; LP_NUM_THREADS passes through to the game)
# Prints cores used (process user + system time / wall time), the resident memory, and the
# game's own frame-time lines (NEBULOCK_FRAME_STATS) when it prints them.
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
mode=${2:-menu}
seconds=${3:-10}
size=${4:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/nebulock-cpu.XXXXXX")
pids=()
cleanup() { for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
cd "$work"
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
ln -s "$build/assets" assets

exec 3>display.txt
Xvfb -displayfd 3 -screen 0 2560x1440x24 -nolisten tcp >xvfb.log 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 1 100); do [[ -s display.txt ]] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 display.txt)
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy NEBULOCK_FRAME_STATS=1

start=$(date +%s.%N)
"$build/nebulock" >stdout.log 2>stderr.log &
game=$!
pids+=("$game")
loaded=
for _ in $(seq 1 600); do
    if [[ -z $loaded ]] && grep -q '^setState start Loading -> ' nebulock_trace.log 2>/dev/null; then
        loaded=$(echo "$(date +%s.%N) - $start" | bc)
    fi
    grep -q '^setState end Menu$' nebulock_trace.log 2>/dev/null && break
    sleep 0.05
done
echo "boot to the end of loading: ${loaded:-?} s"
echo "boot to menu: $(echo "$(date +%s.%N) - $start" | bc) s (trace line seen; includes the intro when it plays)"
sleep 2
wid=$(xdotool search --sync --name 'Nebulock' | head -n1)
if [[ -n $size ]]; then
    xdotool windowsize --sync "$wid" "${size%x*}" "${size#*x}" 2>/dev/null || true
    sleep 1
fi
if [[ $mode == play ]]; then
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key Return
    sleep 3.5
fi
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$game/stat"; }
c0=$(cpu); t0=$(date +%s.%N)
end=$(( $(date +%s) + seconds ))
while (( $(date +%s) < end )); do
    [[ $mode == play ]] && xdotool key Down
    sleep 0.5
done
c1=$(cpu); t1=$(date +%s.%N)
echo "$mode: $(echo "scale=2; ($c1 - $c0) / $ticks / ($t1 - $t0)" | bc) cores over $seconds s"
echo "resident: $(awk '/VmRSS/ {print $2 / 1024 " MB"}' "/proc/$game/status")"
echo "window: $(xdotool getwindowgeometry "$wid" | grep Geometry)"
grep -h 'frame' stderr.log stdout.log | tail -n 3 || true
