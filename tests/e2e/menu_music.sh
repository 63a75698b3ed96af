#!/usr/bin/env bash
# Boots the real binary with SDL's disk audio driver and checks the device stream it writes:
# the audio device opens for the menu, and with the menu track in the assets tree the stream
# carries sound.
set -u
bin=$1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$PWD/stream.raw
fail() { echo "FAIL: $*"; [[ -f stderr.log ]] && sed 's/^/  stderr: /' stderr.log | tail -20; exit 1; }

"$bin" >stdout.log 2>stderr.log &
pid=$!
for _ in $(seq 1 300); do
    grep -q '^setState end Menu$' nebulock_trace.log 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || fail "the game exited before reaching the menu"
    sleep 0.1
done
grep -q '^setState end Menu$' nebulock_trace.log 2>/dev/null || { kill -KILL "$pid"; fail "menu not reached in 30 s"; }

menu_track=""
for dir in "$PWD" "$(dirname "$bin")"; do
    [[ -f "$dir/assets/music/Ravuv Ozovu Zed Erad.mp3" ]] && menu_track="$dir/assets/music/Ravuv Ozovu Zed Erad.mp3"
done

sound=no
for _ in $(seq 1 100); do
    # Any non-zero byte in the captured stream is sound.
    if [[ -s stream.raw && $(tr -d '\000' <stream.raw | head -c 1 | wc -c) -gt 0 ]]; then
        sound=yes
        break
    fi
    [[ -z $menu_track && -f stream.raw ]] && break
    sleep 0.1
done

kill -TERM "$pid"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fail "no exit within 10 s of SIGTERM"; fi
wait "$pid"
rc=$?
[[ $rc -eq 0 ]] || fail "exit code $rc after SIGTERM"
[[ -f stream.raw ]] || fail "the audio device was never opened"
if [[ -n $menu_track ]]; then
    [[ $sound == yes ]] || fail "the menu track did not sound within 10 s"
else
    echo "no menu track in the assets tree: only the device was checked"
fi
echo "PASS"
