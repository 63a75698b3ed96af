#!/usr/bin/env bash
# The settings file and the local score table through the real binary: a first start creates both
# (settings readable by the owner only, the built-in score table), and stored values survive a start
# and shut-down unchanged while a score file that was read is not rewritten.
set -u
bin=$1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail() { echo "FAIL: $*"; exit 1; }
scores="${XDG_DATA_HOME:-$HOME/.local/share}/example/nebulock_sdl3/highscores.txt"

run_to_menu() {
    rm -f nebulock_trace.log
    "$bin" >stdout.log 2>stderr.log &
    local pid=$!
    for _ in $(seq 1 200); do
        grep -q '^setState end Menu$' nebulock_trace.log 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || fail "the game exited before reaching the menu"
        sleep 0.1
    done
    grep -q '^setState end Menu$' nebulock_trace.log 2>/dev/null || { kill -KILL "$pid"; fail "menu not reached"; }
    kill -TERM "$pid"
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "no exit after SIGTERM"; }
    wait "$pid" || { cat stderr.log; fail "exit code $? after SIGTERM"; }
}

# First start: both files are created.
run_to_menu
[[ -f settings.ini ]] || fail "settings.ini not created"
[[ $(stat -c %a settings.ini) == 600 ]] || fail "settings.ini mode $(stat -c %a settings.ini)"
[[ $(wc -l < settings.ini) -eq 28 ]] || fail "settings.ini has $(wc -l < settings.ini) lines"
grep -qx 'Name=Player' settings.ini || fail "default name missing"
[[ -f $scores ]] || fail "no $scores"
[[ $(wc -l < "$scores") -eq 12 ]] || fail "built-in table has $(wc -l < "$scores") lines"
[[ $(head -n1 "$scores") == "159840 189 14 972 TAMVEL classic" ]] || fail "first row: $(head -n1 "$scores")"
grep -q 'Settings file not found, using defaults.' stderr.log stdout.log || fail "no creation log line"

# Stored values survive a run; a file that was read is left as it is.
sed -i 's/^Fullscreen=1$/Fullscreen=0/; s/^Name=Player$/Name=Blue Comet/; s/^Music=1$/Music=0/' settings.ini
sed -i 's/^AccessToken=$/AccessToken=tok.en/; s/^ExpiresAt=0$/ExpiresAt=1900000000/' settings.ini
chmod 644 settings.ini
cp settings.ini expected.ini
printf '5000 40 3 301.5 Blue Comet cooperate\n' > "$scores"
run_to_menu
cmp -s settings.ini expected.ini || { diff expected.ini settings.ini; fail "settings changed by a run"; }
[[ $(stat -c %a settings.ini) == 600 ]] || fail "rewritten settings.ini mode $(stat -c %a settings.ini)"
[[ $(cat "$scores") == "5000 40 3 301.5 Blue Comet cooperate" ]] || fail "score file rewritten: $(cat "$scores")"
echo "PASS"
