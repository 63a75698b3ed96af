#!/usr/bin/env bash
# Quits with a backend that takes every connection and never answers: from the menu (the start-up
# fetch and the menu's refresh on their way) and right after a finished game's upload started,
# the game is gone within a bound far below the transfers' 5 s time-outs, and the finished game
# is in the local score file (the cancelled upload loses nothing).
set -u
bin=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
scores="${XDG_DATA_HOME:-$HOME/.local/share}/example/nebulock_sdl3/highscores.txt"
quit_bound_ms=${NEBULOCK_QUIT_BOUND_MS:-1000}
e2e_on_fail() { e2e_show_stderr; }
e2e_require python3

# The silent backend: listens (the kernel completes every connection), never reads, never answers.
python3 -c '
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(128)
with open(sys.argv[1], "w") as f:
    f.write("%d\n" % s.getsockname()[1])
while True:
    time.sleep(60)
' silent.port &
e2e_own $!
e2e_wait 10 "the silent backend" e2e_has_log silent.port '^[0-9]+$'
export NEBULOCK_BACKEND_URL="http://127.0.0.1:$(head -n1 silent.port)" NEBULOCK_BACKEND_API_KEY=test-key

e2e_start_xvfb 1200x1000x24

# $1: what was going on. SIGTERM, then the time to the exit (looked at every 20 ms) against the
# bound, which leaves room for a loaded machine; an unloaded one quits in about 0.3 s.
quit_timed() {
    kill -TERM "$e2e_pid"
    E2E_POLL_S=0.02 e2e_wait_exit 30 "after SIGTERM ($1)"
    echo "quit $1: ${e2e_exit_ms} ms"
    ((e2e_exit_ms <= quit_bound_ms)) || e2e_fail "quit $1 took ${e2e_exit_ms} ms (bound ${quit_bound_ms} ms)"
}

# From the menu: the start-up fetch and the menu's refresh wait on the silent backend.
e2e_start_game "$bin"
e2e_wait_trace "setState end Menu" 90
e2e_settle_menu 5 0 "before the quit"
quit_timed "from the menu"

# Right after a game: its upload waits on the silent backend.
rm -f "$E2E_TRACE"
e2e_start_game "$bin"
e2e_wait_trace "setState end Menu" 90
e2e_wait_window
e2e_until_trace "setState end Playing" 1 30 e2e_click_play
e2e_drop_to_game_over 90
xdotool key --delay 30 --repeat 14 BackSpace
xdotool type --delay 60 "SlowNet"
xdotool key Return
local_row() { grep -q -E "^[0-9]+ [0-9]+ [0-9]+ [0-9.e+]+ SlowNet classic$" "$scores" 2>/dev/null; }
e2e_wait 30 "SlowNet in the local table" local_row
quit_timed "during the upload"
local_row || e2e_fail "the finished game is not in the local file after the quit"
echo "PASS"
