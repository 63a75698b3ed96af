#!/usr/bin/env bash
# A challenge level cleared (F10 with debugging on) dissolves the board and reaches the next
# level's briefing: level 1 is briefed, SPACE starts it, F10 clears it, the transition runs and
# level 2's briefing waits; SPACE then runs level 2. Screenshots of the dissolve and of the briefing are saved in the
# test's own folder and copied to build/e2e-artifacts/ for a person to look at.
set -u
bin=$1
. "$(dirname "$0")/lib.sh"
artifacts=${NEBULOCK_BUILD_DIR:-}/e2e-artifacts
e2e_on_fail() { [[ -f stderr.log ]] && sed 's/^/  log: /' stderr.log | tail -n 30; }
e2e_require import convert compare

printf '[Debug]\nEnabled=1\n' >settings.ini

e2e_start_xvfb 1280x1024x24
e2e_start_game "$bin"
e2e_wait_trace "setState end Menu" 90
e2e_wait_window
e2e_settle_menu 5 300 "before the keys"

# PLAY, COOPERATE, CHALLENGE: two steps right, then Return.
xdotool key Right; sleep 0.1; xdotool key Right; sleep 0.1; xdotool key Return
e2e_wait_trace "setState end Playing" 30
sleep 1.0 # the fade in; the briefing waits for SPACE
xdotool key space
sleep 2.5 # the countdown "3", "2", "1", "START"

# A few pieces on the board, so that the dissolve has blocks to dissolve.
for _ in 1 2 3; do xdotool key space; sleep 0.6; done
cleared() { e2e_has_log stderr.log "Debug: level $1 cleared by key"; }
# F10 is taken only while the level runs (not during the briefing or the countdown): on a loaded
# machine they may still be on, so press again, with SPACE before it for a briefing that still
# waits (the countdown ignores SPACE), until the level is cleared.
clear_level() { # level [space: press SPACE before the first F10 too]
    local deadline=$(($(e2e_now_ms) + 60000)) space=${2:-}
    while (($(e2e_now_ms) < deadline)); do
        [[ $space == space ]] && { xdotool key space; sleep 0.3; }
        xdotool key F10
        e2e_poll 0.5 cleared "$1"
        case $? in
        0) return 0 ;;
        2) e2e_fail "the game exited while level $1 was to be cleared" ;;
        esac
        space=space
    done
    return 1
}
clear_level 1 || e2e_fail "F10 did not clear the level"
sleep 0.4 # within the 900 ms or longer dissolve
e2e_shot dissolve.png
sleep 2.5 # past the transition (about 1 s of game time for these few blocks): level 2's briefing waits
e2e_shot briefing.png

e2e_has_log "$E2E_TRACE" 'setState start Playing' && e2e_fail "the game left Playing"
# SPACE on level 2's briefing, its countdown, and the level that is now running is level 2.
xdotool key space
sleep 2.5
clear_level 2 space || e2e_fail "the next level is not level 2"
if [[ -n ${NEBULOCK_BUILD_DIR:-} ]]; then
    mkdir -p "$artifacts" && cp dissolve.png "$artifacts/challenge_dissolve.png" && cp briefing.png "$artifacts/challenge_briefing.png"
fi

# The two pictures differ (the dissolve is not the briefing) and neither is blank.
for f in dissolve.png briefing.png; do
    colours=$(convert "$f" -format '%k' info: 2>/dev/null)
    [[ ${colours:-0} -gt 50 ]] || e2e_fail "$f looks blank ($colours colours)"
done
diff=$(compare -metric AE dissolve.png briefing.png null: 2>&1 || true)
[[ ${diff%% *} != 0 ]] || e2e_fail "the dissolve and the briefing are the same picture"
echo "PASS"
