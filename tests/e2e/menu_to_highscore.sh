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

# Every wait below is on something the game leaves behind (trace lines, files, its exit), with
# generous bounds: a loaded machine draws few frames a second and its game clock runs behind.
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# Polls the command every 0.1 s until it succeeds; fails after $1 seconds or when the game exits.
wait_until() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$(($(now_ms) + seconds * 1000))
    while ! "$@"; do
        [[ -n $pid ]] && ! kill -0 "$pid" 2>/dev/null && fail "the game exited while waiting for $what"
        (($(now_ms) < deadline)) || fail "no $what within $seconds s"
        sleep 0.1
    done
}
trace_count() { grep -c -x -F "$1" "$trace" 2>/dev/null; }
has_trace() { local n; n=$(trace_count "$1"); ((${n:-0} >= ${2:-1})); }
menu_frames() { local n; n=$(trace_count "MenuState::render entry"); echo "${n:-0}"; }
# At least $1 more menu frames than $2 and at least $3 ms since $4: the menu's animations (a
# panel slides for 360 ms of game time, each frame counts at most 100 ms) have run.
menu_settled() { (($(menu_frames) >= $2 + $1 && $(now_ms) >= $4 + $3)); }

pid=
exec 3>xvfb.display
Xvfb -displayfd 3 -screen 0 1200x1000x24 -nolisten tcp >xvfb.log 2>&1 &
xvfb=$!
exec 3>&-
wait_until 30 "Xvfb display" test -s xvfb.display
export DISPLAY=":$(head -n1 xvfb.display)"
cleanup() {
    [[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$bin" >stdout.log 2>stderr.log &
pid=$!
wait_until 90 "'setState end Menu'" has_trace "setState end Menu"

win=
find_window() { win=$(xdotool search --pid "$pid" 2>/dev/null | head -n1); [[ -n $win ]]; }
wait_until 30 "window of the game" find_window
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "window ${WIDTH}x${HEIGHT}"
frames=$(menu_frames)
since=$(now_ms)
wait_until 30 "menu frames for the screenshot" menu_settled 30 "$frames" 1000 "$since"
import -window root "$shots/menu.png" || fail "menu screenshot"

# PLAY is the first large button: its centre in canvas units at scale min(w/1200, h/1000).
read -r px py < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    s = w / 1200; if (h / 1000 < s) s = h / 1000
    ox = (w - 1200 * s) / 2 / s
    printf "%d %d\n", (309.48 + 178.53 / 2 + ox) * s, (879.19 + 29.21 / 2) * s + (h - 1000 * s) / 2 }')
xdotool mousemove --window "$win" "$px" "$py"
xdotool click 1
wait_until 30 "'setState end Playing' after the click on PLAY" has_trace "setState end Playing"

# The game ignores SPACE during the fade-in and the countdown, then hard-drops until it is over.
deadline=$(($(now_ms) + 90000))
until has_trace "setState end GameOver"; do
    kill -0 "$pid" 2>/dev/null || fail "the game exited while playing"
    (($(now_ms) < deadline)) || fail "hard drops did not end the game within 90 s"
    xdotool key --window "$win" space
    sleep 0.25
done
# A SPACE sent before the game had seen its end is typed into the name: erase those first. Keys
# reach the game in the order they were sent.
xdotool key --delay 30 --repeat 14 BackSpace
# The typed M and K are text: they must not toggle music or sound.
xdotool type --delay 60 "MikK"
sleep 0.5 # only for the picture: the name on the panel
import -window root "$shots/game_over.png" || fail "game-over screenshot"
xdotool key Return

scores=
find_scores() { scores=$(grep -rl --include=highscores.txt -x '.* MikK classic' "$HOME" . 2>/dev/null | head -n1); [[ -n $scores ]]; }
wait_until 30 "row for MikK in a highscores.txt" find_scores
grep "MikK" "$scores" | sed 's/^/  row: /'

xdotool key Escape
wait_until 30 "second 'setState end Menu' after Escape" has_trace "setState end Menu" 2
# M and K in the menu; then ESC opens the EXIT panel with NO selected. The panel takes keys
# once it has slid in: LEFT selects YES, ENTER quits.
xdotool key m
xdotool key k
frames=$(menu_frames)
since=$(now_ms)
xdotool key Escape
wait_until 30 "menu frames while the EXIT panel slides in" menu_settled 30 "$frames" 1000 "$since"
xdotool key Left
xdotool key Return
exited() { ! kill -0 "$pid" 2>/dev/null; }
wait_until 30 "exit through EXIT" exited
wait "$pid"
rc=$?
pid=
[[ $rc -eq 0 ]] || fail "exit code $rc"

[[ -f settings.ini ]] || fail "no settings.ini"
grep -q -x "Music=0" settings.ini || { cat settings.ini; fail "Music=0 not saved"; }
grep -q -x "Sound=0" settings.ini || { cat settings.ini; fail "Sound=0 not saved"; }

# The state machine's lines of the whole road: GameOver has no hooks of its own.
expected="setState start Loading -> Menu
executeExitHook 0 Loading
executeEnterHook 0 Menu
setState end Menu
setState start Menu -> Playing
executeExitHook 0 Menu
executeEnterHook 0 Playing
setState end Playing
setState start Playing -> GameOver
executeExitHook 0 Playing
setState end GameOver
setState start GameOver -> Menu
executeEnterHook 0 Menu
setState end Menu"
actual=$(grep -v '^MenuState::render ' "$trace")
[[ $actual == "$expected" ]] || { diff <(echo "$expected") <(echo "$actual"); fail "state trace differs"; }
echo "PASS"
