#!/usr/bin/env bash
# The window cannot be pushed past the renderer's texture limit (32767 x 32767 crashed GL
# rasterisers). On a virtual X display with a window manager, a script's resize to 32767 x 32767 is
# held to the window's maximum size; without one, the game itself sets an oversized window back.
# Either way the game keeps running and ends cleanly on SIGTERM, in full screen and in a window.
set -u
bin=$1
. "$(dirname "$0")/lib.sh"
e2e_on_fail() { sed 's/^/  log: /' stderr.log 2>/dev/null | grep -v 'INFO' | tail -n 20; }
e2e_require openbox

e2e_start_xvfb 1280x1024x24
# Frames of 16384 x 16384 are slow; a few rasteriser threads are enough to show they survive.
export LP_NUM_THREADS=2

# One run: the menu, a resize to $1 x $1 from outside, the window within the limit afterwards (set
# back by the game itself when $2 is "game"), a clean exit.
run_and_resize() {
    local size=$1 enforcer=$2
    rm -f "$E2E_TRACE"
    e2e_start_game "$bin"
    e2e_wait_trace "setState end Menu" 90
    limit=$(grep -o 'Window size limited to [0-9]* x [0-9]*' stderr.log stdout.log | head -n1 | grep -o '[0-9]* x [0-9]*')
    [[ -n $limit ]] || e2e_fail "no window limit logged"
    max_w=${limit% x *}
    max_h=${limit#* x }
    (( max_w >= 1200 && max_w < 32767 && max_h >= 1000 && max_h < 32767 )) || e2e_fail "limit $limit"
    [[ $size == over ]] && size=$(( max_w + 1000 ))

    e2e_wait_window
    xdotool windowsize "$e2e_win" "$size" "$size"
    # The game set the window back (when it must), and drew frames at the size it was left with.
    if [[ $enforcer == game ]]; then
        e2e_poll 60 e2e_has_log stderr.log "Window resized to $size x $size; limiting it to"
        (($? != 2)) || e2e_fail "the game died after the window was resized to $size x $size"
    fi
    local frames since
    frames=$(e2e_menu_frames)
    since=$(e2e_now_ms)
    e2e_poll 60 e2e_menu_settled 3 "$frames" 1500 "$since"
    (($? != 2)) || e2e_fail "the game died after the window was resized to $size x $size"
    geometry=$(xdotool getwindowgeometry "$e2e_win" | grep -o 'Geometry: [0-9]*x[0-9]*' | grep -o '[0-9]*x[0-9]*')
    local w=${geometry%x*} h=${geometry#*x}
    (( w <= max_w && h <= max_h )) || e2e_fail "window is $geometry after a resize to $size, beyond the limit $limit"
    if [[ $enforcer == game ]]; then
        grep -q "Window resized to $size x $size; limiting it to" stderr.log stdout.log ||
            e2e_fail "the game did not set the oversized window back"
    fi

    # The whole suite runs beside this test: give the shut-down (threads joined, files saved) time.
    e2e_stop_game 30
    echo "resize to $size in $(grep -q '^Fullscreen=1$' settings.ini && echo 'full screen' || echo 'a window')," \
        "held by the $enforcer: $geometry (limit $limit); exit $((e2e_exit_ms / 1000)).$((e2e_exit_ms % 1000 / 100)) s after SIGTERM"
}

# The window manager tells it has started by running its start-up command.
openbox --sm-disable --startup "touch $PWD/openbox.ready" >openbox.log 2>&1 &
wm=$!
e2e_own "$wm"
e2e_wait 30 "start of the window manager" test -f openbox.ready
run_and_resize 32767 "window manager" # full screen: the default settings
sed -i 's/^Fullscreen=1$/Fullscreen=0/' settings.ini
run_and_resize 32767 "window manager"

# Without a window manager nothing holds the hints, so the game must. A resize that lands between
# the frame's look at the window and the present reaches the driver first, which reads the size
# from the X server itself: llvmpipe crashes from 32705 x 32705 on (its colour buffer reaches
# 4 GiB), so the size here stays well below that and the test cannot crash it before the set-back.
kill -TERM "$wm"
wait "$wm" 2>/dev/null
run_and_resize over game
sed -i 's/^Fullscreen=0$/Fullscreen=1/' settings.ini
run_and_resize over game
echo "PASS"
