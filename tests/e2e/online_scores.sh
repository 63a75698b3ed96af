#!/usr/bin/env bash
# Online scores through the real binary and the local backend (PostgreSQL and the HTTP front,
# started in this test's folder): the start-up loader and the menu show a row that exists only
# online while the local score file keeps only the local rows, a finished game's row goes into the
# local file and up into the database (anonymously, with the user from no token), and after a
# restart the menu shows both online rows while the local file still holds every local row.
# A screenshot of that menu goes to $NEBULOCK_BUILD_DIR/e2e-screens/online_menu.png.
set -u
bin=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
root=$E2E_SOURCE_ROOT
shots=${NEBULOCK_BUILD_DIR:-$PWD}/e2e-screens
mkdir -p "$shots"
scores="${XDG_DATA_HOME:-$HOME/.local/share}/example/nebulock_sdl3/highscores.txt"
e2e_on_fail() {
    e2e_show_stderr
    [[ -f backend/front.log ]] && tail -n 10 backend/front.log | sed 's/^/  backend: /'
}
e2e_require import

# The local backend, stopped on the way out (and by itself should this script be killed).
[[ $(id -u) -ne 0 ]] || chmod o+x "$PWD" # the database runs as user postgres
"$root/tools/backend/backend.sh" start "$PWD/backend" --test-control --parent-pid $$ --data-dir "$PWD/backend" \
    >backend.log 2>&1 || { cat backend.log; e2e_fail "the local backend did not start"; }
e2e_on_exit() { "$root/tools/backend/backend.sh" stop "$PWD/backend"; }
set -a
. backend/env
set +a
db() { psql -X -q -At -h "$NEBULOCK_BACKEND_PG_HOST" -p 5432 -U nebulock -d nebulock -c "$1"; }

# A row that exists only online.
db "INSERT INTO highscores (score, lines, level, time_sec, name, game_type)
    VALUES (424242, 99, 9, 600, 'OnlineAce', 'classic')" || e2e_fail "seeding the online table"

# Fonts for the pictures.
e2e_link_fonts "$bin"

local_row() { grep -q -E "^[0-9]+ [0-9]+ [0-9]+ [0-9.e+]+ $1 classic$" "$scores" 2>/dev/null; }
# The online rows were shown $2 (default 1) times, $1 of them.
shown_online() { (($(grep -c -E "Showing $1 online rows" stderr.log stdout.log | awk -F: '{ n += $2 } END { print n }') >= ${2:-1})); }

e2e_start_xvfb 1200x1000x24

start_game() {
    rm -f "$E2E_TRACE"
    e2e_start_game "$bin"
    e2e_wait_trace "setState end Menu" 90
    e2e_wait_window
}

# First run: the start-up loader and the menu show the online row; the file keeps the built-in table.
start_game
e2e_wait 30 "the online row shown by the loader and the menu" shown_online 1 2
local_row OnlineAce && e2e_fail "the online-only row was saved in the local file"
[[ $(wc -l <"$scores") -eq 12 ]] || e2e_fail "the local table changed: $(cat "$scores")"

# PLAY (the first large button, its centre in canvas units), hard drops to game over, a name.
e2e_until_trace "setState end Playing" 1 30 e2e_click_play
e2e_drop_to_game_over 90
xdotool key --delay 30 --repeat 14 BackSpace
xdotool type --delay 60 "NetPilot"
xdotool key Return
e2e_wait 30 "NetPilot in the local table" local_row NetPilot
[[ $(wc -l <"$scores") -eq 13 ]] || e2e_fail "the local table lost a row: $(cat "$scores")"

# The upload: one row in the database, anonymous (no account, so no user and no display name).
online_row() { [[ $(db "SELECT count(*) FROM highscores WHERE name = 'NetPilot'") == 1 ]]; }
e2e_wait 30 "NetPilot's row in the database" online_row
row=$(db "SELECT game_type, user_id IS NULL, user_email IS NULL, display_name IS NULL, score > 0
          FROM highscores WHERE name = 'NetPilot'")
[[ $row == "classic|t|t|t|t" ]] || e2e_fail "uploaded row: $row"
xdotool key Escape
e2e_wait 30 "the menu after the game" e2e_has_trace "setState end Menu" 2
e2e_stop_game

# Second run: both online rows are shown; every local row is still in the file.
cp "$scores" local-before.txt
start_game
e2e_wait 30 "both online rows shown by the loader and the menu" shown_online 2 2
cmp -s "$scores" local-before.txt || e2e_fail "the local file changed: $(diff local-before.txt "$scores")"
e2e_settle_menu 20 800 "for the screenshot" 30
e2e_shot "$shots/online_menu.png"
e2e_stop_game
grep -q "playing offline" stderr.log stdout.log && e2e_fail "the game said it is offline with a backend set"
echo "PASS"
