#!/usr/bin/env bash
# Online scores through the real binary and the local backend (PostgreSQL and the HTTP front,
# started in this test's folder): the start-up loader takes a row that exists only online, a
# finished game's row goes up into the database (anonymously, with the user from no token), and
# after a restart without a local score file the menu's table holds both rows again, downloaded.
# A screenshot of that menu goes to $NEBULOCK_BUILD_DIR/e2e-screens/online_menu.png.
set -u
bin=$(realpath "$1")
root=$(cd "$(dirname "$(realpath "$0")")/../.." && pwd)
shots=${NEBULOCK_BUILD_DIR:-$PWD}/e2e-screens
mkdir -p "$shots"
trace=nebulock_trace.log
scores="${XDG_DATA_HOME:-$HOME/.local/share}/example/nebulock_sdl3/highscores.txt"
pid=
xvfb=
fail() {
    echo "FAIL: $*"
    [[ -f stderr.log ]] && tail -n 30 stderr.log | sed 's/^/  stderr: /'
    [[ -f backend/front.log ]] && tail -n 10 backend/front.log | sed 's/^/  backend: /'
    exit 1
}
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh)"
done

# The local backend, stopped on the way out (and by itself should this script be killed).
[[ $(id -u) -ne 0 ]] || chmod o+x "$PWD" # the database runs as user postgres
"$root/tools/backend/backend.sh" start "$PWD/backend" --test-control --parent-pid $$ --data-dir "$PWD/backend" \
    >backend.log 2>&1 || { cat backend.log; fail "the local backend did not start"; }
set -a
. backend/env
set +a
db() { psql -X -q -At -h "$NEBULOCK_BACKEND_PG_HOST" -p 5432 -U nebulock -d nebulock -c "$1"; }
cleanup() {
    [[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
    "$root/tools/backend/backend.sh" stop "$PWD/backend"
    wait 2>/dev/null
}
trap cleanup EXIT

# A row that exists only online.
db "INSERT INTO highscores (score, lines, level, time_sec, name, game_type)
    VALUES (424242, 99, 9, 600, 'OnlineAce', 'classic')" || fail "seeding the online table"

# Fonts beside the binary, else from the source tree, else DejaVu (only the pictures need them).
if [[ ! -s $(dirname "$bin")/assets/fonts/Orbitron.ttf ]]; then
    mkdir -p assets/fonts
    for f in Orbitron Exo2; do
        if [[ -s $root/assets/fonts/$f.ttf ]]; then
            ln -sf "$root/assets/fonts/$f.ttf" "assets/fonts/$f.ttf"
        else
            ln -sf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "assets/fonts/$f.ttf"
        fi
    done
fi

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
wait_until() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$(($(now_ms) + seconds * 1000))
    while ! "$@"; do
        [[ -n $pid ]] && ! kill -0 "$pid" 2>/dev/null && fail "the game exited while waiting for $what"
        (($(now_ms) < deadline)) || fail "no $what within $seconds s"
        sleep 0.1
    done
}
has_trace() { local n; n=$(grep -c -x -F "$1" "$trace" 2>/dev/null); ((${n:-0} >= ${2:-1})); }
menu_frames() { local n; n=$(grep -c -x -F "MenuState::render entry" "$trace" 2>/dev/null); echo "${n:-0}"; }
menu_settled() { (($(menu_frames) >= $2 + $1 && $(now_ms) >= $4 + $3)); }
local_row() { grep -q -E "^[0-9]+ [0-9]+ [0-9]+ [0-9.e+]+ $1 classic$" "$scores" 2>/dev/null; }
exited() { ! kill -0 "$pid" 2>/dev/null; }

exec 3>xvfb.display
Xvfb -displayfd 3 -screen 0 1200x1000x24 -nolisten tcp >xvfb.log 2>&1 &
xvfb=$!
exec 3>&-
wait_until 30 "Xvfb display" test -s xvfb.display
export DISPLAY=":$(head -n1 xvfb.display)"

start_game() {
    rm -f "$trace"
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$bin" >stdout.log 2>stderr.log &
    pid=$!
    wait_until 90 "'setState end Menu'" has_trace "setState end Menu"
    win=
    find_window() { win=$(xdotool search --pid "$pid" 2>/dev/null | head -n1); [[ -n $win ]]; }
    wait_until 30 "window of the game" find_window
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
    eval "$(xdotool getwindowgeometry --shell "$win")"
}
stop_game() {
    kill -TERM "$pid"
    wait_until 30 "exit after SIGTERM" exited
    wait "$pid"
    local rc=$?
    pid=
    [[ $rc -eq 0 ]] || fail "exit code $rc"
}

# First run: the start-up loader replaced the built-in table with the online rows.
start_game
wait_until 30 "the online-only row in the local table" local_row OnlineAce

# PLAY (the first large button, its centre in canvas units), hard drops to game over, a name.
read -r px py < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    s = w / 1200; if (h / 1000 < s) s = h / 1000
    ox = (w - 1200 * s) / 2 / s
    printf "%d %d\n", (309.48 + 178.53 / 2 + ox) * s, (879.19 + 29.21 / 2) * s + (h - 1000 * s) / 2 }')
xdotool mousemove --window "$win" "$px" "$py"
xdotool click 1
wait_until 30 "'setState end Playing' after the click on PLAY" has_trace "setState end Playing"
deadline=$(($(now_ms) + 90000))
until has_trace "setState end GameOver"; do
    kill -0 "$pid" 2>/dev/null || fail "the game exited while playing"
    (($(now_ms) < deadline)) || fail "hard drops did not end the game within 90 s"
    xdotool key --window "$win" space
    sleep 0.25
done
xdotool key --delay 30 --repeat 14 BackSpace
xdotool type --delay 60 "NetPilot"
xdotool key Return
wait_until 30 "NetPilot in the local table" local_row NetPilot

# The upload: one row in the database, anonymous (no account, so no user and no display name).
online_row() { [[ $(db "SELECT count(*) FROM highscores WHERE name = 'NetPilot'") == 1 ]]; }
wait_until 30 "NetPilot's row in the database" online_row
row=$(db "SELECT game_type, user_id IS NULL, user_email IS NULL, display_name IS NULL, score > 0
          FROM highscores WHERE name = 'NetPilot'")
[[ $row == "classic|t|t|t|t" ]] || fail "uploaded row: $row"
xdotool key Escape
wait_until 30 "the menu after the game" has_trace "setState end Menu" 2
stop_game

# Second run without a local file: both rows come down into the menu's table.
rm -f "$scores"
start_game
wait_until 30 "the downloaded rows in the local table" local_row NetPilot
local_row OnlineAce || fail "OnlineAce missing after the restart: $(cat "$scores")"
frames=$(menu_frames)
since=$(now_ms)
wait_until 30 "menu frames for the screenshot" menu_settled 20 "$frames" 800 "$since"
import -window root "$shots/online_menu.png" || fail "menu screenshot"
stop_game
grep -q "playing offline" stderr.log stdout.log && fail "the game said it is offline with a backend set"
echo "PASS"
