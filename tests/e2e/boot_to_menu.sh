#!/usr/bin/env bash
# Boots the real binary without a display, waits for the menu, ends it with SIGTERM (exit 0);
# then checks that a window that cannot be created gives exit code 1, and so does a DISPLAY that
# names no X server when no headless driver was asked for (SDL would fall back to one that shows
# nothing), with a line that says so.
set -u
bin=$1
. "$(dirname "$0")/lib.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
e2e_on_fail() { e2e_show_trace; }

e2e_start_game "$bin"
e2e_wait_trace "setState end Menu" 60

# The trace starts with the change out of Loading, ends in the menu.
first=$(head -n1 "$E2E_TRACE")
[[ $first == "setState start Loading -> "* ]] || e2e_fail "unexpected first trace line: $first"
e2e_has_trace "executeExitHook 0 Loading" || e2e_fail "Loading exit hook missing"
e2e_has_trace "executeEnterHook 0 Menu" || e2e_fail "Menu enter hook missing"

# SIGTERM while the menu runs: a few of its frames drawn first.
e2e_settle_menu 5 0 "before SIGTERM"
e2e_on_fail() { cat stderr.log; e2e_show_trace; }
e2e_stop_game

SDL_VIDEODRIVER=bogus timeout 20 "$bin" >stdout2.log 2>stderr2.log
rc=$?
[[ $rc -eq 1 ]] || e2e_fail "exit code $rc with an unusable video driver"
grep -q 'SDL_CreateWindow failed:' stderr2.log || { cat stderr2.log; e2e_fail "no window error line"; }
n=150
while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do n=$((n + 1)); done
env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=":$n" timeout 20 "$bin" >stdout3.log 2>stderr3.log
rc=$?
[[ $rc -eq 1 ]] || e2e_fail "exit code $rc with DISPLAY=:$n (no X server there)"
grep -q "No usable display (DISPLAY=:$n)" stderr3.log || { cat stderr3.log; e2e_fail "no display error line"; }
echo "PASS"
