#!/usr/bin/env bash
# The window cannot be pushed past the renderer's texture limit (32767 x 32767 crashed GL
# rasterisers). On a virtual X display with a window manager, a script's resize to 32767 x 32767 is
# held to the window's maximum size; without one, the game itself sets an oversized window back.
# Either way the game keeps running and ends cleanly on SIGTERM, in full screen and in a window.
set -u
bin=$1
pids=()
cleanup() { for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null; done; wait 2>/dev/null; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; sed 's/^/  log: /' stderr.log 2>/dev/null | grep -v 'INFO' | tail -n 20; exit 1; }

for tool in Xvfb xdotool openbox; do
    command -v $tool >/dev/null || fail "$tool missing (scripts/setup.sh installs it)"
done

exec 3>display.txt
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >xvfb.log 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 1 100); do [[ -s display.txt ]] && break; sleep 0.1; done
[[ -s display.txt ]] || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 display.txt)
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
# Frames of 16384 x 16384 are slow; a few rasteriser threads are enough to show they survive.
export LP_NUM_THREADS=2

# One run: the menu, a resize to $1 x $1 from outside, the window within the limit afterwards (set
# back by the game itself when $2 is "game"), a clean exit.
run_and_resize() {
    local size=$1 enforcer=$2
    rm -f nebulock_trace.log
    "$bin" >stdout.log 2>stderr.log &
    game=$!
    pids+=("$game")
    for _ in $(seq 1 300); do
        grep -q '^setState end Menu$' nebulock_trace.log 2>/dev/null && break
        kill -0 "$game" 2>/dev/null || fail "the game exited before reaching the menu"
        sleep 0.1
    done
    limit=$(grep -o 'Window size limited to [0-9]* x [0-9]*' stderr.log stdout.log | head -n1 | grep -o '[0-9]* x [0-9]*')
    [[ -n $limit ]] || fail "no window limit logged"
    max_w=${limit% x *}
    max_h=${limit#* x }
    (( max_w >= 1200 && max_w < 32767 && max_h >= 1000 && max_h < 32767 )) || fail "limit $limit"
    [[ $size == over ]] && size=$(( max_w + 1000 ))

    wid=$(xdotool search --sync --name 'Nebulock' | head -n1)
    [[ -n $wid ]] || fail "no game window"
    xdotool windowsize "$wid" "$size" "$size"
    sleep 1.5
    kill -0 "$game" 2>/dev/null || fail "the game died after the window was resized to $size x $size"
    geometry=$(xdotool getwindowgeometry "$wid" | grep -o 'Geometry: [0-9]*x[0-9]*' | grep -o '[0-9]*x[0-9]*')
    local w=${geometry%x*} h=${geometry#*x}
    (( w <= max_w && h <= max_h )) || fail "window is $geometry after a resize to $size, beyond the limit $limit"
    if [[ $enforcer == game ]]; then
        grep -q "Window resized to $size x $size; limiting it to" stderr.log stdout.log ||
            fail "the game did not set the oversized window back"
    fi

    # The whole suite runs beside this test: give the shut-down (threads joined, files saved) time.
    kill -TERM "$game"
    local waited=0
    while kill -0 "$game" 2>/dev/null && (( waited < 300 )); do sleep 0.1; waited=$((waited + 1)); done
    kill -0 "$game" 2>/dev/null && fail "no exit within 30 s of SIGTERM"
    wait "$game"
    local rc=$?
    [[ $rc -eq 0 ]] || fail "exit code $rc"
    echo "resize to $size in $(grep -q '^Fullscreen=1$' settings.ini && echo 'full screen' || echo 'a window')," \
        "held by the $enforcer: $geometry (limit $limit); exit $((waited / 10)).$((waited % 10)) s after SIGTERM"
}

openbox --sm-disable >openbox.log 2>&1 &
wm=$!
pids+=("$wm")
sleep 1
run_and_resize 32767 "window manager" # full screen: the default settings
sed -i 's/^Fullscreen=1$/Fullscreen=0/' settings.ini
run_and_resize 32767 "window manager"

# Without a window manager nothing holds the hints, so the game must. The size stays below what
# the driver survives (about 23000), so that the test cannot crash it while it sets the size back.
kill -TERM "$wm"
wait "$wm" 2>/dev/null
run_and_resize over game
sed -i 's/^Fullscreen=0$/Fullscreen=1/' settings.ini
run_and_resize over game
echo "PASS"
