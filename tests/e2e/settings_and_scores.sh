#!/usr/bin/env bash
# The settings file and the local score table through the real binary: a first start creates both
# (settings readable by the owner only, the built-in score table), and stored values survive a start
# and shut-down unchanged while a score file that was read is not rewritten.
set -u
bin=$1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
. "$(dirname "$0")/lib.sh"
e2e_on_fail() { e2e_show_stderr; }
scores="${XDG_DATA_HOME:-$HOME/.local/share}/example/nebulock_sdl3/highscores.txt"

run_to_menu() {
    rm -f "$E2E_TRACE"
    e2e_start_game "$bin"
    e2e_wait_trace "setState end Menu" 60
    e2e_stop_game
}

# First start: both files are created.
run_to_menu
[[ -f settings.ini ]] || e2e_fail "settings.ini not created"
[[ $(stat -c %a settings.ini) == 600 ]] || e2e_fail "settings.ini mode $(stat -c %a settings.ini)"
[[ $(wc -l < settings.ini) -eq 28 ]] || e2e_fail "settings.ini has $(wc -l < settings.ini) lines"
grep -qx 'Name=Player' settings.ini || e2e_fail "default name missing"
[[ -f $scores ]] || e2e_fail "no $scores"
[[ $(wc -l < "$scores") -eq 12 ]] || e2e_fail "built-in table has $(wc -l < "$scores") lines"
[[ $(head -n1 "$scores") == "159840 189 14 972 TAMVEL classic" ]] || e2e_fail "first row: $(head -n1 "$scores")"
grep -q 'Settings file not found, using defaults.' stderr.log stdout.log || e2e_fail "no creation log line"

# Stored values survive a run; a file that was read is left as it is.
sed -i 's/^Fullscreen=1$/Fullscreen=0/; s/^Name=Player$/Name=Blue Comet/; s/^Music=1$/Music=0/' settings.ini
sed -i 's/^AccessToken=$/AccessToken=tok.en/; s/^ExpiresAt=0$/ExpiresAt=1900000000/' settings.ini
chmod 644 settings.ini
cp settings.ini expected.ini
printf '5000 40 3 301.5 Blue Comet cooperate\n' > "$scores"
run_to_menu
cmp -s settings.ini expected.ini || { diff expected.ini settings.ini; e2e_fail "settings changed by a run"; }
[[ $(stat -c %a settings.ini) == 600 ]] || e2e_fail "rewritten settings.ini mode $(stat -c %a settings.ini)"
[[ $(cat "$scores") == "5000 40 3 301.5 Blue Comet cooperate" ]] || e2e_fail "score file rewritten: $(cat "$scores")"
echo "PASS"
