#!/usr/bin/env bash
# A challenge level cleared (F10 with debugging on) dissolves the board and reaches the next
# level's briefing: level 1 is briefed, SPACE starts it, F10 clears it, the transition runs and
# level 2's briefing waits; SPACE then runs level 2. Screenshots of the dissolve and of the briefing are saved in the
# test's own folder and copied to build/e2e-artifacts/ for a person to look at.
set -u
bin=$1
artifacts=${NEBULOCK_BUILD_DIR:-}/e2e-artifacts
pids=()
cleanup() { for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null; done; wait 2>/dev/null; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; [[ -f stderr.log ]] && sed 's/^/  log: /' stderr.log | tail -n 30; exit 1; }
wait_for() { # file, pattern, tenths of a second
    for _ in $(seq 1 "$3"); do
        grep -q "$2" "$1" 2>/dev/null && return 0
        kill -0 "$game" 2>/dev/null || fail "the game exited while waiting for: $2"
        sleep 0.1
    done
    return 1
}
shot() { import -window root "$1" 2>/dev/null || fail "screenshot $1"; }

command -v Xvfb >/dev/null || fail "Xvfb missing (scripts/setup.sh installs it)"
command -v xdotool >/dev/null || fail "xdotool missing (scripts/setup.sh installs it)"

printf '[Debug]\nEnabled=1\n' >settings.ini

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
wait_for nebulock_trace.log '^setState end Menu$' 300 || fail "menu not reached in 30 s"
wid=$(xdotool search --sync --name 'Nebulock' | head -n1)
[[ -n $wid ]] || fail "no game window"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 0.3

# PLAY, COOPERATE, CHALLENGE: two steps right, then Return.
xdotool key Right; sleep 0.1; xdotool key Right; sleep 0.1; xdotool key Return
wait_for nebulock_trace.log '^setState end Playing$' 100 || fail "CHALLENGE did not start a game"
sleep 1.0 # the fade in; the briefing waits for SPACE
xdotool key space
sleep 2.5 # the countdown "3", "2", "1", "START"

# A few pieces on the board, so that the dissolve has blocks to dissolve.
for _ in 1 2 3; do xdotool key space; sleep 0.6; done
# F10 is taken only while the level runs (not during the countdown): on a loaded machine the
# countdown may still be on, so press again until the level is cleared.
clear_level() { # level [space: also press SPACE first, for a briefing that may still wait]
    for _ in $(seq 1 40); do
        [[ ${2:-} == space ]] && { xdotool key space; sleep 0.3; }
        xdotool key F10
        wait_for stderr.log "Debug: level $1 cleared by key" 5 && return 0
    done
    return 1
}
clear_level 1 || fail "F10 did not clear the level"
sleep 0.4 # within the 900 ms or longer dissolve
shot dissolve.png
sleep 2.5 # past the longest transition: level 2's briefing waits for SPACE
shot briefing.png

grep -q 'setState start Playing' nebulock_trace.log && fail "the game left Playing"
# SPACE on level 2's briefing, its countdown, and the level that is now running is level 2.
xdotool key space
sleep 2.5
clear_level 2 space || fail "the next level is not level 2"
if [[ -n ${NEBULOCK_BUILD_DIR:-} ]]; then
    mkdir -p "$artifacts" && cp dissolve.png "$artifacts/challenge_dissolve.png" && cp briefing.png "$artifacts/challenge_briefing.png"
fi

# The two pictures differ (the dissolve is not the briefing) and neither is blank.
for f in dissolve.png briefing.png; do
    colours=$(convert "$f" -format '%k' info: 2>/dev/null)
    [[ ${colours:-0} -gt 50 ]] || fail "$f looks blank ($colours colours)"
done
diff=$(compare -metric AE dissolve.png briefing.png null: 2>&1 || true)
[[ ${diff%% *} != 0 ]] || fail "the dissolve and the briefing are the same picture"
echo "PASS"
