#!/usr/bin/env bash
# Boots the real binary without a display, waits for the menu, ends it with SIGTERM (exit 0);
# then checks that a window that cannot be created gives exit code 1.
set -u
bin=$1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail() { echo "FAIL: $*"; [[ -f nebulock_trace.log ]] && sed 's/^/  trace: /' nebulock_trace.log; exit 1; }

"$bin" >stdout.log 2>stderr.log &
pid=$!
for _ in $(seq 1 200); do
    grep -q '^setState end Menu$' nebulock_trace.log 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || fail "the game exited before reaching the menu"
    sleep 0.1
done
grep -q '^setState end Menu$' nebulock_trace.log 2>/dev/null || { kill -KILL "$pid"; fail "menu not reached in 20 s"; }

# The trace starts with the change out of Loading, ends in the menu.
first=$(head -n1 nebulock_trace.log)
[[ $first == "setState start Loading -> "* ]] || fail "unexpected first trace line: $first"
grep -q '^executeExitHook 0 Loading$' nebulock_trace.log || fail "Loading exit hook missing"
grep -q '^executeEnterHook 0 Menu$' nebulock_trace.log || fail "Menu enter hook missing"

sleep 0.5
kill -TERM "$pid"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fail "no exit within 10 s of SIGTERM"; fi
wait "$pid"
rc=$?
[[ $rc -eq 0 ]] || { cat stderr.log; fail "exit code $rc after SIGTERM"; }

SDL_VIDEODRIVER=bogus timeout 20 "$bin" >stdout2.log 2>stderr2.log
rc=$?
[[ $rc -eq 1 ]] || fail "exit code $rc with an unusable video driver"
grep -q 'SDL_CreateWindow failed:' stderr2.log || { cat stderr2.log; fail "no window error line"; }
echo "PASS"
