#!/usr/bin/env bash
# Boots the real binary with the generated intro in its working directory (dummy video and audio
# drivers): Loading -> Video, the intro plays at its own rate, fades into the Menu, and SIGTERM
# ends the game cleanly. A second run ends the game while the intro plays (its texture must go
# before the renderer). Built with AddressSanitizer (scripts/test.sh runs it so), any report fails.
# The assets tree comes from NEBULOCK_INTRO_ASSETS, else from this build's own tree.
set -u
bin=$1
src=${NEBULOCK_INTRO_ASSETS:-${NEBULOCK_BUILD_DIR:?}/assets}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail() {
    echo "FAIL: $*"
    [[ -f nebulock_trace.log ]] && grep -v '^MenuState::' nebulock_trace.log | sed 's/^/  trace: /' | head -20
    [[ -f stderr.log ]] && sed 's/^/  stderr: /' stderr.log | tail -30
    exit 1
}
[[ -f $src/videos/nebulock_intro.mp4 ]] || fail "no generated intro in $src/videos"
ln -s "$src" assets

now_ms() { echo $(($(date +%s%N) / 1000000)); }
wait_for() { # pattern, tenths of a second
    for _ in $(seq 1 "$2"); do
        grep -q "$1" nebulock_trace.log 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || fail "the game exited while waiting for: $1"
        sleep 0.1
    done
    return 1
}
stop_game() {
    kill -TERM "$pid"
    for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fail "no exit within 30 s of SIGTERM"; fi
    wait "$pid"
    local rc=$?
    [[ $rc -eq 0 ]] || fail "exit code $rc after SIGTERM ($1)"
    if grep -Eq 'ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:' stderr.log; then
        fail "sanitizer report ($1)"
    fi
}

"$bin" >stdout.log 2>stderr.log &
pid=$!
wait_for '^setState end Video$' 600 || fail "the Video state was not entered in 60 s"
video_at=$(now_ms)
wait_for '^setState end Menu$' 900 || fail "the intro did not hand over to the menu in 90 s"
intro_ms=$(($(now_ms) - video_at))
grep -q '^setState start Loading -> Video$' nebulock_trace.log || fail "Loading did not go to Video"
grep -q '^setState start Video -> Menu$' nebulock_trace.log || fail "Video did not go to Menu"
grep -Eq 'VideoPlayer:|\[VideoState\]|Intro video unavailable' stderr.log && fail "the intro reported a failure"
# 178 frames shown at 30 fps plus both fades: at least 6.5 s however slow the build is.
((intro_ms >= 6500)) || fail "the intro lasted only $intro_ms ms"
sleep 0.5
stop_game "after the intro"
echo "intro from Video to Menu: $intro_ms ms"

# Closing the game in the middle of the intro.
rm -f nebulock_trace.log
"$bin" >stdout.log 2>stderr.log &
pid=$!
wait_for '^setState end Video$' 600 || fail "the Video state was not entered in 60 s (second run)"
sleep 1.5
grep -q '^setState end Menu$' nebulock_trace.log && fail "the intro ended within 1.5 s"
stop_game "during the intro"
echo PASS
