#!/usr/bin/env bash
# The whole road of a game under Xvfb, driven with xdotool: the menu, PLAY by a mouse click, the
# countdown, hard drops to game over, a typed name (with M and K in it, which must stay text)
# entered into "highscores.txt", Escape to the menu, M and K stored as "Music=0" and "Sound=0" in
# "settings.ini", then quit through EXIT.
# Screenshots of the menu and the game-over panel go to $NEBULOCK_BUILD_DIR/e2e-screens/.
set -u
bin=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
shots=${NEBULOCK_BUILD_DIR:-$PWD}/e2e-screens
mkdir -p "$shots"
e2e_on_fail() { e2e_show_stderr; e2e_show_states; }
e2e_require import
# The screenshots show the texts.
e2e_link_fonts "$bin"

# Every wait below is on something the game leaves behind (trace lines, files, its exit), with
# generous bounds: a loaded machine draws few frames a second and its game clock runs behind.
e2e_start_xvfb 1200x1000x24
e2e_start_game "$bin"
e2e_wait_trace "setState end Menu" 90
e2e_wait_window
echo "window ${WIDTH}x${HEIGHT}"
# The menu's animations (a panel slides for 360 ms of game time, each frame counts at most
# 100 ms) have run.
e2e_settle_menu 30 1000 "for the screenshot" 30
e2e_shot "$shots/menu.png"

e2e_until_trace "setState end Playing" 1 30 e2e_click_play

# The game ignores SPACE during the fade-in and the countdown, then hard-drops until it is over.
e2e_drop_to_game_over 90
# A SPACE sent before the game had seen its end is typed into the name: erase those first. Keys
# reach the game in the order they were sent.
xdotool key --delay 30 --repeat 14 BackSpace
# The typed M and K are text: they must not toggle music or sound.
xdotool type --delay 60 "MikK"
sleep 0.5 # only for the picture: the name on the panel
e2e_shot "$shots/game_over.png"
xdotool key Return

scores=
find_scores() { scores=$(grep -rl --include=highscores.txt -x '.* MikK classic' "$HOME" . 2>/dev/null | head -n1); [[ -n $scores ]]; }
e2e_wait 30 "row for MikK in a highscores.txt" find_scores
grep "MikK" "$scores" | sed 's/^/  row: /'

xdotool key Escape
e2e_wait_trace "setState end Menu" 30 2
e2e_settle_menu 15 800 "after the game" 30
# M and K in the menu; then ESC opens the EXIT panel with NO selected. The panel takes keys
# once it has slid in: LEFT selects YES, ENTER quits.
xdotool key m
xdotool key k
xdotool key Escape
e2e_settle_menu 30 1000 "while the EXIT panel slides in" 30
xdotool key Left
xdotool key Return
e2e_wait_exit 30 "through EXIT"

[[ -f settings.ini ]] || e2e_fail "no settings.ini"
grep -q -x "Music=0" settings.ini || { cat settings.ini; e2e_fail "Music=0 not saved"; }
grep -q -x "Sound=0" settings.ini || { cat settings.ini; e2e_fail "Sound=0 not saved"; }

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
actual=$(grep -v '^MenuState::render ' "$E2E_TRACE")
[[ $actual == "$expected" ]] || { diff <(echo "$expected") <(echo "$actual"); e2e_fail "state trace differs"; }
echo "PASS"
