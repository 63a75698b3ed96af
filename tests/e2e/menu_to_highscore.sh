#!/usr/bin/env bash
# The whole road of a game under Xvfb, driven with xdotool: the menu, PLAY by a mouse click, the
# countdown, hard drops to game over, a typed name (with M and K in it, which must stay text)
# entered into "highscores.txt", Escape to the menu, M and K stored as "Music=0" and "Sound=0" in
# "settings.ini", then quit through EXIT.
# Screenshots of the menu and the game-over panel go to $NEBULOCK_BUILD_DIR/e2e-screens/.
set -u
bin=$(realpath "$1")
shots=${NEBULOCK_BUILD_DIR:-$PWD}/e2e-screens
mkdir -p "$shots"
trace=nebulock_trace.log
fail() {
    echo "FAIL: $*"
    [[ -f stderr.log ]] && tail -n 30 stderr.log | sed 's/^/  stderr: /'
    [[ -f $trace ]] && grep '^setState' "$trace" | tail -n 20 | sed 's/^/  trace: /'
    exit 1
}
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh)"
done

# The game finds each asset in the working directory or beside the executable. Without fonts
# beside the binary they come from the source tree, else DejaVu stands in, so that the
# screenshots show the texts.
if [[ ! -s $(dirname "$bin")/assets/fonts/Orbitron.ttf ]]; then
    mkdir -p assets/fonts
    src_fonts=$(dirname "$(realpath "$0")")/../../assets/fonts
    for f in Orbitron Exo2; do
        if [[ -s $src_fonts/$f.ttf ]]; then
            ln -sf "$(realpath "$src_fonts/$f.ttf")" "assets/fonts/$f.ttf"
        else
            ln -sf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "assets/fonts/$f.ttf"
        fi
    done
fi

exec 3>xvfb.display
Xvfb -displayfd 3 -screen 0 1200x1000x24 -nolisten tcp >xvfb.log 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do [[ -s xvfb.display ]] && break; sleep 0.1; done
[[ -s xvfb.display ]] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 xvfb.display)"
pid=
cleanup() {
    [[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

# Returns once the trace holds the line at least $2 times (default 1), within $3 tenths of a second.
wait_trace() {
    local line=$1 count=${2:-1} tenths=${3:-300}
    for _ in $(seq 1 "$tenths"); do
        local n
        n=$(grep -c -x -F "$line" "$trace" 2>/dev/null)
        ((${n:-0} >= count)) && return 0
        kill -0 "$pid" 2>/dev/null || fail "the game exited while waiting for '$line'"
        sleep 0.1
    done
    fail "no '$line' (x$count) in the trace"
}

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$bin" >stdout.log 2>stderr.log &
pid=$!
wait_trace "setState end Menu" 1 600

win=
for _ in $(seq 1 100); do
    win=$(xdotool search --pid "$pid" 2>/dev/null | head -n1)
    [[ -n $win ]] && break
    sleep 0.1
done
[[ -n $win ]] || fail "no window of the game"
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "window ${WIDTH}x${HEIGHT}"
sleep 1
import -window root "$shots/menu.png" || fail "menu screenshot"

# PLAY is the first large button: its centre in canvas units at scale min(w/1200, h/1000).
read -r px py < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    s = w / 1200; if (h / 1000 < s) s = h / 1000
    ox = (w - 1200 * s) / 2 / s
    printf "%d %d\n", (309.48 + 178.53 / 2 + ox) * s, (879.19 + 29.21 / 2) * s + (h - 1000 * s) / 2 }')
xdotool mousemove --window "$win" "$px" "$py"
sleep 0.2
xdotool click 1
wait_trace "setState end Playing" 1 100
# 450 ms fade in, then "3", "2", "1", "START".
sleep 2.6

for _ in $(seq 1 80); do
    grep -q -x "setState end GameOver" "$trace" && break
    xdotool key --window "$win" space
    sleep 0.25
done
wait_trace "setState end GameOver" 1 50
sleep 0.3
# The typed M and K are text: they must not toggle music or sound.
xdotool type --delay 60 "MikK"
sleep 0.5
import -window root "$shots/game_over.png" || fail "game-over screenshot"
xdotool key Return

scores=
for _ in $(seq 1 50); do
    scores=$(grep -rl --include=highscores.txt "MikK" "$HOME" . 2>/dev/null | head -n1)
    [[ -n $scores ]] && break
    sleep 0.1
done
[[ -n $scores ]] || fail "no row for MikK in any highscores.txt"
grep "MikK" "$scores" | sed 's/^/  row: /'

xdotool key Escape
wait_trace "setState end Menu" 2 100
sleep 0.3
xdotool key m
sleep 0.1
xdotool key k
sleep 0.2
# ESC opens the EXIT panel with NO selected; LEFT selects YES, ENTER quits.
xdotool key Escape
sleep 0.6
xdotool key Left
sleep 0.1
xdotool key Return
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the game did not quit through EXIT"
wait "$pid"
rc=$?
pid=
[[ $rc -eq 0 ]] || fail "exit code $rc"

[[ -f settings.ini ]] || fail "no settings.ini"
grep -q -x "Music=0" settings.ini || { cat settings.ini; fail "Music=0 not saved"; }
grep -q -x "Sound=0" settings.ini || { cat settings.ini; fail "Sound=0 not saved"; }
echo "PASS"
