#!/usr/bin/env bash
# Closes the game while the intro plays, under valgrind (dummy drivers): the intro's texture must
# be destroyed before the renderer, which already frees it. The stale read happens inside SDL,
# which AddressSanitizer does not see, so this runs under valgrind on the normal build. The assets
# tree holds only what the way to the intro needs (fonts, images, the intro) to keep it short.
set -u
bin=$1
. "$(dirname "$0")/lib.sh"
src=${NEBULOCK_BUILD_DIR:?}/assets
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
e2e_on_fail() { [[ -f valgrind.log ]] && grep -A12 -E 'Invalid|uninitialised|ERROR SUMMARY' valgrind.log | head -60; }
e2e_require valgrind
[[ -f $src/videos/nebulock_intro.mp4 ]] || e2e_fail "no generated intro in $src/videos"
mkdir -p assets
cp -r "$src/fonts" "$src/images" "$src/videos" assets/

e2e_start_game valgrind --error-exitcode=99 --log-file=valgrind.log "$bin"
e2e_wait_trace "setState end Video" 240
# The intro plays a while first.
sleep 2
e2e_has_trace "setState end Menu" && e2e_fail "the intro was over within 2 s"
e2e_stop_game 120
grep -q 'ERROR SUMMARY: 0 errors' valgrind.log || e2e_fail "valgrind found errors"
echo PASS
