#!/usr/bin/env bash
# Closes the game while the intro plays, under valgrind (dummy drivers): the intro's texture must
# be destroyed before the renderer, which already frees it. The stale read happens inside SDL,
# which AddressSanitizer does not see, so this runs under valgrind on the normal build. The assets
# tree holds only what the way to the intro needs (fonts, images, the intro) to keep it short.
set -u
bin=$1
src=${NEBULOCK_BUILD_DIR:?}/assets
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail() {
    echo "FAIL: $*"
    [[ -f valgrind.log ]] && grep -A12 -E 'Invalid|uninitialised|ERROR SUMMARY' valgrind.log | head -60
    exit 1
}
command -v valgrind >/dev/null || fail "valgrind missing (scripts/setup.sh installs it)"
[[ -f $src/videos/nebulock_intro.mp4 ]] || fail "no generated intro in $src/videos"
mkdir -p assets
cp -r "$src/fonts" "$src/images" "$src/videos" assets/

valgrind --error-exitcode=99 --log-file=valgrind.log "$bin" >stdout.log 2>stderr.log &
pid=$!
for _ in $(seq 1 2400); do
    grep -q '^setState end Video$' nebulock_trace.log 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || fail "the game exited before the intro"
    sleep 0.1
done
grep -q '^setState end Video$' nebulock_trace.log 2>/dev/null || { kill -KILL "$pid"; fail "no intro in 240 s"; }
sleep 2
grep -q '^setState end Menu$' nebulock_trace.log && fail "the intro was over within 2 s"
kill -TERM "$pid"
for _ in $(seq 1 1200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fail "no exit within 120 s of SIGTERM"; fi
wait "$pid"
rc=$?
[[ $rc -eq 0 ]] || fail "exit code $rc after SIGTERM during the intro"
grep -q 'ERROR SUMMARY: 0 errors' valgrind.log || fail "valgrind found errors"
echo PASS
