#!/usr/bin/env bash
# A finished game is kept when the player leaves the game-over name entry without ENTER: a click
# (which goes to the menu), SIGTERM and SIGHUP (a closed terminal) each enter the result with the
# name typed so far, and the game still exits cleanly. The rows are then in the local score file,
# and the name typed last is the profile name in settings.ini.
set -u
bin=$1
. "$(dirname "$0")/lib.sh"
e2e_on_fail() { e2e_show_stderr; e2e_show_states; [[ -f $scores ]] && sed 's/^/  scores: /' "$scores"; }
scores="${XDG_DATA_HOME:-$HOME/.local/share}/example/nebulock_sdl3/highscores.txt"

row_of() { grep -q -E "^[0-9]+ [0-9]+ [0-9]+ [0-9.e+]+ $1 classic$" "$scores" 2>/dev/null; }

e2e_start_xvfb 1200x1000x24

start_game() {
    rm -f "$E2E_TRACE"
    e2e_start_game "$bin"
    e2e_wait_trace "setState end Menu" 90
    e2e_wait_window
}

# Hard drops until the $1-th game over (the trace counts every game of this run).
drop_until() {
    local deadline=$(($(e2e_now_ms) + 90000))
    until e2e_has_trace "setState end GameOver" "$1"; do
        kill -0 "$e2e_pid" 2>/dev/null || e2e_fail "the game exited while playing"
        (($(e2e_now_ms) < deadline)) || e2e_fail "hard drops did not end game $1 within 90 s"
        xdotool key --window "$e2e_win" space
        sleep 0.25
    done
}
# PLAY from the menu (the $1-th game of this run), hard drops to game over, then the name $2 typed
# without ENTER.
play_and_type() {
    e2e_until_trace "setState end Playing" "$1" 30 e2e_click_play
    drop_until "$1"
    xdotool key --delay 30 --repeat 14 BackSpace
    xdotool type --delay 60 "$2"
}

# A click during the entry goes to the menu with the row entered.
start_game
play_and_type 1 Clicker
e2e_click_canvas 600 200
e2e_wait 30 "the menu after the click" e2e_has_trace "setState end Menu" 2
e2e_wait 10 "Clicker in the score file" row_of Clicker

# SIGTERM during the entry.
play_and_type 2 Termer
e2e_stop_game
row_of Termer || e2e_fail "no row for the game ended by SIGTERM"
row_of Clicker || e2e_fail "the clicked row is gone"
grep -qx 'Name=Termer' settings.ini || e2e_fail "profile name: $(grep '^Name=' settings.ini)"

# SIGHUP during the entry: handled as SIGTERM, not the end of the process with nothing saved.
start_game
play_and_type 1 Hanger
kill -HUP "$e2e_pid"
e2e_wait_exit 30 "after SIGHUP"
row_of Hanger || e2e_fail "no row for the game ended by SIGHUP"
row_of Termer || e2e_fail "the row of the earlier run is gone"
grep -qx 'Name=Hanger' settings.ini || e2e_fail "profile name after SIGHUP: $(grep '^Name=' settings.ini)"
echo "PASS"
