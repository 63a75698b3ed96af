#!/usr/bin/env bash
# The real game started with hostile files in place of the player's: "settings.ini" a FIFO, the
# score file a link to an endless zero device, an image of the working directory's assets a FIFO.
# It reaches the menu, ends on SIGTERM with exit 0, logs why it does not save, and leaves every one
# of those files as it found it.
set -u
bin=$1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
. "$(dirname "$0")/lib.sh"
e2e_on_fail() { sed 's/^/  log: /' stderr.log 2>/dev/null | grep -v INFO | tail -n 20; }
folder="${XDG_DATA_HOME:-$HOME/.local/share}/example/nebulock_sdl3"
mkdir -p "$folder" assets/images

mkfifo settings.ini
# As root a private zero device stands in for /dev/zero, so that nothing could ever replace the
# system's own.
if [[ $(id -u) -eq 0 ]] && mknod "$PWD/zero" c 1 5 2>/dev/null; then zero=$PWD/zero; else zero=/dev/zero; fi
ln -s "$zero" "$folder/highscores.txt"
mkfifo assets/images/nebulock.png

e2e_start_game "$bin"
e2e_wait_trace "setState end Menu" 60
# SIGTERM while the menu runs: a few of its frames drawn first.
e2e_settle_menu 5 0 "before SIGTERM"
e2e_stop_game

[[ -p settings.ini ]] || e2e_fail "settings.ini is no longer the FIFO"
[[ -L $folder/highscores.txt && $(readlink "$folder/highscores.txt") == "$zero" ]] || e2e_fail "the score link changed"
[[ $zero == /dev/zero || -c $zero ]] || e2e_fail "the zero device was replaced"
[[ -p assets/images/nebulock.png ]] || e2e_fail "the image FIFO changed"
grep -q 'Cannot read settings from settings.ini (it is a FIFO)' stderr.log || e2e_fail "no settings log line"
grep -q 'Cannot read .*highscores.txt (it is a device)' stderr.log || e2e_fail "no score file log line"
grep -q 'Settings loaded' stderr.log && e2e_fail "'Settings loaded' logged for a FIFO"
[[ $(find "$folder" . -name '*.??????' -newer stdout.log | wc -l) -eq 0 ]] || e2e_fail "temporary files left"
echo "PASS"
