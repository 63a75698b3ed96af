#!/usr/bin/env bash
# Oversized media files, made here: a sparse 2 GB first music track and an intro whose picture is
# wider than any output (4112 x 16). Both are refused with their lines, the intro falls back to
# the menu, which comes as fast as without them, memory stays bounded, and SIGTERM ends the game.
set -u
# A copy of the binary away from the build tree, so that only the working directory's assets count.
mkdir -p bin && cp "$1" bin/nebulock
bin=$PWD/bin/nebulock
. "$(dirname "$0")/lib.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
src=${NEBULOCK_BUILD_DIR:?}/assets
peak_bound_kb=${NEBULOCK_PEAK_BOUND_KB:-600000}
e2e_on_fail() { e2e_show_stderr 20; }
e2e_require ffmpeg
[[ -f $src/images/next_panel.png ]] || e2e_fail "no generated assets tree in $src"

mkdir -p assets/music assets/videos
cp -r "$src/fonts" "$src/images" assets/
cp "$src/music/"*.wav assets/music/
truncate -s 2G assets/music/music001.mp3
ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i color=c=blue:size=4112x16:rate=25 -frames:v 10 \
    -c:v libx264 -pix_fmt yuv420p assets/videos/nebulock_intro.mp4 </dev/null || e2e_fail "making the wide intro"

start=$(e2e_now_ms)
e2e_start_game "$bin"
e2e_wait_trace "setState end Menu" 30
echo "menu after $(($(e2e_now_ms) - start)) ms"
e2e_has_log stderr.log "\[Media\] .*music001\.mp3 is 2048 MB, more than the 96 MB a game file may be; not read" ||
    e2e_fail "no line for the 2 GB track"
e2e_has_log stderr.log "VideoPlayer: picture of 4112 x 16 is larger than 4096 x 4096; not played" ||
    e2e_fail "no line for the wide intro"
e2e_has_log stderr.log "Intro video unavailable; skipping to Menu" || e2e_fail "the intro did not fall back"
peak=$(awk '/VmHWM/ {print $2}' "/proc/$e2e_pid/status")
echo "peak memory ${peak} kB"
((peak <= peak_bound_kb)) || e2e_fail "peak memory ${peak} kB (bound ${peak_bound_kb} kB)"
kill -TERM "$e2e_pid"
E2E_POLL_S=0.02 e2e_wait_exit 30 "after SIGTERM"
echo "quit ${e2e_exit_ms} ms"
((e2e_exit_ms <= 2000)) || e2e_fail "quit took ${e2e_exit_ms} ms"
echo "PASS"
