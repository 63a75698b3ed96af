#!/usr/bin/env bash
# Boots the real binary with SDL's disk audio driver and checks the device stream it writes:
# the audio device opens for the menu, and with the menu track in the assets tree the stream
# carries sound.
set -u
bin=$1
. "$(dirname "$0")/lib.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$PWD/stream.raw
e2e_on_fail() { [[ -f stderr.log ]] && sed 's/^/  stderr: /' stderr.log | tail -20; }

e2e_start_game "$bin"
e2e_wait_trace "setState end Menu" 60

menu_track=""
for dir in "$PWD" "$(dirname "$bin")"; do
    [[ -f "$dir/assets/music/Ravuv Ozovu Zed Erad.mp3" ]] && menu_track="$dir/assets/music/Ravuv Ozovu Zed Erad.mp3"
done

# Any non-zero byte in the captured stream is sound.
sounds() { [[ -s stream.raw && $(tr -d '\000' <stream.raw | head -c 1 | wc -c) -gt 0 ]]; }
sound=no
if [[ -n $menu_track ]]; then
    e2e_poll 30 sounds && sound=yes
else
    e2e_poll 30 test -f stream.raw
fi

e2e_stop_game
[[ -f stream.raw ]] || e2e_fail "the audio device was never opened"
if [[ -n $menu_track ]]; then
    [[ $sound == yes ]] || e2e_fail "the menu track did not sound within 30 s"
else
    echo "no menu track in the assets tree: only the device was checked"
fi
echo "PASS"
