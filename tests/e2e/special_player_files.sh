#!/usr/bin/env bash
# The real game started with hostile files in place of the player's: "settings.ini" a FIFO, the
# score file a link to an endless zero device, an image of the working directory's assets a FIFO.
# It reaches the menu, ends on SIGTERM with exit 0, logs why it does not save, and leaves every one
# of those files as it found it.
set -u
bin=$1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail() { echo "FAIL: $*"; sed 's/^/  log: /' stderr.log 2>/dev/null | grep -v INFO | tail -n 20; exit 1; }
folder="${XDG_DATA_HOME:-$HOME/.local/share}/example/nebulock_sdl3"
mkdir -p "$folder" assets/images

mkfifo settings.ini
# As root a private zero device stands in for /dev/zero, so that nothing could ever replace the
# system's own.
if [[ $(id -u) -eq 0 ]] && mknod "$PWD/zero" c 1 5 2>/dev/null; then zero=$PWD/zero; else zero=/dev/zero; fi
ln -s "$zero" "$folder/highscores.txt"
mkfifo assets/images/nebulock.png

"$bin" >stdout.log 2>stderr.log &
pid=$!
for _ in $(seq 1 200); do
    grep -q '^setState end Menu$' nebulock_trace.log 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || fail "the game exited before reaching the menu"
    sleep 0.1
done
grep -q '^setState end Menu$' nebulock_trace.log 2>/dev/null || { kill -KILL "$pid"; fail "menu not reached in 20 s"; }
sleep 0.5
kill -TERM "$pid"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fail "no exit within 10 s of SIGTERM"; fi
wait "$pid"
rc=$?
[[ $rc -eq 0 ]] || fail "exit code $rc after SIGTERM"

[[ -p settings.ini ]] || fail "settings.ini is no longer the FIFO"
[[ -L $folder/highscores.txt && $(readlink "$folder/highscores.txt") == "$zero" ]] || fail "the score link changed"
[[ $zero == /dev/zero || -c $zero ]] || fail "the zero device was replaced"
[[ -p assets/images/nebulock.png ]] || fail "the image FIFO changed"
grep -q 'Cannot read settings from settings.ini (it is a FIFO)' stderr.log || fail "no settings log line"
grep -q 'Cannot read .*highscores.txt (it is a device)' stderr.log || fail "no score file log line"
grep -q 'Settings loaded' stderr.log && fail "'Settings loaded' logged for a FIFO"
[[ $(find "$folder" . -name '*.??????' -newer stdout.log | wc -l) -eq 0 ]] || fail "temporary files left"
echo "PASS"
