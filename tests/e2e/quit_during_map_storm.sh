#!/usr/bin/env bash
# SIGTERM while the window is unmapped and mapped again without a pause (a storm of map, unmap
# and expose events): the game is gone within a second each time, with exit code 0.
set -u
bin=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
quit_bound_ms=${NEBULOCK_QUIT_BOUND_MS:-1000}
e2e_on_fail() { e2e_show_stderr; }

e2e_start_xvfb 1200x1000x24

storm() {
    while :; do
        xdotool windowunmap "$1" windowmap "$1" 2>/dev/null || return 0
    done
}

for run in 1 2 3; do
    rm -f "$E2E_TRACE"
    e2e_start_game "$bin"
    e2e_wait_trace "setState end Menu" 90
    e2e_wait_window
    storm "$e2e_win" &
    storm_pid=$!
    e2e_own "$storm_pid"
    # The storm runs for a moment before the signal.
    e2e_settle_menu 0 700 "in the storm #$run" 30
    kill -TERM "$e2e_pid"
    E2E_POLL_S=0.02 e2e_wait_exit 30 "after SIGTERM in the storm #$run"
    kill "$storm_pid" 2>/dev/null
    wait "$storm_pid" 2>/dev/null
    echo "quit in the storm #$run: ${e2e_exit_ms} ms"
    ((e2e_exit_ms <= quit_bound_ms)) || e2e_fail "quit in the storm #$run took ${e2e_exit_ms} ms (bound ${quit_bound_ms} ms)"
done
echo "PASS"
