#!/usr/bin/env bash
# Boots the real binary with the generated intro in its working directory (dummy video and audio
# drivers): Loading -> Video, the intro plays at its own rate, fades into the Menu, and SIGTERM
# ends the game cleanly. A second run ends the game while the intro plays (its texture must go
# before the renderer). Built with AddressSanitizer (scripts/test.sh runs it so), any report fails.
# The assets tree comes from NEBULOCK_INTRO_ASSETS, else from this build's own tree.
set -u
bin=$1
. "$(dirname "$0")/lib.sh"
src=${NEBULOCK_INTRO_ASSETS:-${NEBULOCK_BUILD_DIR:?}/assets}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
e2e_on_fail() {
    [[ -f $E2E_TRACE ]] && grep -v '^MenuState::' "$E2E_TRACE" | sed 's/^/  trace: /' | head -20
    [[ -f stderr.log ]] && sed 's/^/  stderr: /' stderr.log | tail -30
}
[[ -f $src/videos/nebulock_intro.mp4 ]] || e2e_fail "no generated intro in $src/videos"
ln -s "$src" assets

stop_game() {
    e2e_stop_game 30
    if grep -Eq 'ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:' stderr.log; then
        e2e_fail "sanitizer report ($1)"
    fi
}

e2e_start_game "$bin"
e2e_wait_trace "setState end Video" 60
video_at=$(e2e_now_ms)
e2e_wait_trace "setState end Menu" 90
intro_ms=$(($(e2e_now_ms) - video_at))
e2e_has_trace "setState start Loading -> Video" || e2e_fail "Loading did not go to Video"
e2e_has_trace "setState start Video -> Menu" || e2e_fail "Video did not go to Menu"
grep -Eq 'VideoPlayer:|\[VideoState\]|Intro video unavailable' stderr.log && e2e_fail "the intro reported a failure"
# 178 frames shown at 30 fps plus both fades: at least 6.5 s however slow the build is.
((intro_ms >= 6500)) || e2e_fail "the intro lasted only $intro_ms ms"
# SIGTERM while the menu runs: a few of its frames drawn first.
e2e_settle_menu 5 0 "before SIGTERM"
stop_game "after the intro"
echo "intro from Video to Menu: $intro_ms ms"

# Closing the game in the middle of the intro, once it has played a while.
rm -f "$E2E_TRACE"
e2e_start_game "$bin"
e2e_wait_trace "setState end Video" 60
sleep 1.5
e2e_has_trace "setState end Menu" && e2e_fail "the intro ended within 1.5 s"
stop_game "during the intro"
echo PASS
