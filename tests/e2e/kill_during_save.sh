#!/usr/bin/env bash
# Kills the real game at random moments around its start-up score save, many times: a score file
# without a usable row is replaced by the built-in table at start, so every start saves once.
# Whatever the moment, "highscores.txt" is either the old file or the complete new one, byte for
# byte, and a clean start afterwards removes the temporary files the kills left behind. The
# damaged old file itself is kept beside it, as "highscores.txt.bad".
set -u
bin=$1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
. "$(dirname "$0")/lib.sh"
folder="${XDG_DATA_HOME:-$HOME/.local/share}/example/nebulock_sdl3"
scores=$folder/highscores.txt
mkdir -p "$folder"
printf 'no usable row here\n' > old.txt

# One undisturbed start: the complete new file, and when it appears (polled often: the time
# bounds the kills below).
cp old.txt "$scores"
start=$(e2e_now_ms)
e2e_start_game "$bin"
saved() { ! cmp -s old.txt "$scores" && [[ -s $scores ]]; }
E2E_POLL_S=0.005 e2e_wait 30 "start-up save" saved
saved_after=$(($(e2e_now_ms) - start))
# Ended from the menu, as a player would.
e2e_wait_trace "setState end Menu" 60
e2e_stop_game
cp "$scores" new.txt
[[ $(wc -l < new.txt) -eq 12 ]] || e2e_fail "the new file is not the built-in table"
cmp -s old.txt "$scores.bad" || e2e_fail "the damaged file was not kept as highscores.txt.bad"

# Kill at random moments from well before to well after the save, for a few seconds at most.
runs=0 old=0 new=0
: > temps-seen.txt
# On a loaded machine each start takes longer: the time bound is generous, the run count decides.
deadline=$(( $(e2e_now_ms) + 30000 ))
while (( runs < 40 && $(e2e_now_ms) < deadline )); do
    cp old.txt "$scores"
    "$bin" >stdout.log 2>stderr.log &
    pid=$!
    delay=$(( RANDOM % (saved_after + 20) ))
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -KILL "$pid"; wait "$pid" 2>/dev/null
    runs=$((runs + 1))
    if cmp -s "$scores" old.txt; then old=$((old + 1))
    elif cmp -s "$scores" new.txt; then new=$((new + 1))
    else e2e_fail "after a kill at $delay ms the file is neither the old nor the new one: $(head -c 200 "$scores")"
    fi
    find "$folder" -name 'highscores.txt.*' ! -name 'highscores.txt.bad' >> temps-seen.txt
done
torn_temps=$(sort -u temps-seen.txt | wc -l)
echo "kills: $runs (old file kept: $old, new file complete: $new, killed mid-write: $torn_temps);" \
    "undisturbed save after $saved_after ms"
(( runs >= 10 )) || e2e_fail "only $runs kills"

# A clean start removes every temporary file left by the kills: it has read the score file once
# it shows the menu.
rm -f "$E2E_TRACE"
e2e_start_game "$bin"
e2e_wait_trace "setState end Menu" 60
e2e_stop_game
leftovers=$(find "$folder" -name 'highscores.txt.*' ! -name 'highscores.txt.bad' | wc -l)
(( leftovers == 0 )) || e2e_fail "$leftovers temporary files left: $(ls "$folder")"
echo "temporary files left by kills: $torn_temps, none remain after a clean start"
echo "PASS"
