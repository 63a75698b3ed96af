#!/usr/bin/env bash
# Plays a classic game on a virtual X display: Return on the menu starts it, Space hard-drops
# until the well is full and the model ends the game. Saves screenshots of the running and the
# paused game (build/e2e-artifacts/playing.png, paused.png) for a person to look at.
set -u
bin=$1
artifacts=${NEBULOCK_BUILD_DIR:-$PWD}/e2e-artifacts
mkdir -p "$artifacts"
pids=()
cleanup() { for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null; done; wait 2>/dev/null; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; [[ -f nebulock_trace.log ]] && sed 's/^/  trace: /' nebulock_trace.log; exit 1; }
wait_for() { # pattern, tenths of a second
    for _ in $(seq 1 "$2"); do
        grep -q "$1" nebulock_trace.log 2>/dev/null && return 0
        kill -0 "$game" 2>/dev/null || fail "the game exited while waiting for: $1"
        sleep 0.1
    done
    return 1
}

command -v Xvfb >/dev/null || fail "Xvfb missing (scripts/setup.sh installs it)"
command -v xdotool >/dev/null || fail "xdotool missing (scripts/setup.sh installs it)"

exec 3>display.txt
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >xvfb.log 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 1 100); do [[ -s display.txt ]] && break; sleep 0.1; done
[[ -s display.txt ]] || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 display.txt)
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

"$bin" >stdout.log 2>stderr.log &
game=$!
pids+=("$game")
wait_for '^setState end Menu$' 300 || fail "menu not reached in 30 s"

wid=$(xdotool search --sync --name 'Nebulock' | head -n1)
[[ -n $wid ]] || fail "no game window"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 0.3
xdotool key Return
wait_for '^setState end Playing$' 100 || fail "Return on the menu did not start a game"

# Past the start countdown, a few pieces down, then the screenshot of the running game.
sleep 2.5
# Held keys are sampled once a frame: hold LEFT for a few frames.
for _ in 1 2 3; do
    xdotool keydown Left; sleep 0.06; xdotool keyup Left
    xdotool key space; sleep 0.2
done
sleep 0.3
import -window root "$artifacts/playing.png" 2>/dev/null || xwd -root -silent -out "$artifacts/playing.xwd"
# The pause look (the blurred scene), then play on. Keys pressed while a new piece fades in
# (0.4 s after each spawn) are ignored, so let the last one finish first.
sleep 0.5
xdotool key p; sleep 0.4
import -window root "$artifacts/paused.png" 2>/dev/null || xwd -root -silent -out "$artifacts/paused.xwd"
xdotool key p; sleep 0.2

over=0
# Each drop is followed by the 0.4 s spawn transition, which takes no keys.
for _ in $(seq 1 450); do
    if grep -q '^setState start Playing -> GameOver$' nebulock_trace.log; then over=1; break; fi
    kill -0 "$game" 2>/dev/null || fail "the game exited while playing"
    xdotool key space
    sleep 0.1
done
[[ $over -eq 1 ]] || fail "hard drops did not end the game in 45 s"

kill -TERM "$game"
for _ in $(seq 1 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "no exit within 10 s of SIGTERM"
wait "$game"
rc=$?
[[ $rc -eq 0 ]] || { cat stderr.log; fail "exit code $rc"; }
grep -q '\[PLAYING\] Entering Playing state' stderr.log stdout.log || fail "no Playing log line"
echo "PASS (screenshot: $artifacts/playing.png)"
