#!/usr/bin/env bash
# Co-op on a virtual X display driven with xdotool. COOPERATE -> COMPUTER: the computer partner
# plays the left half on its own for 30 s and places pieces there, while the right half follows
# the arrow keys. Then COOPERATE -> LOCAL CO-OP: A and D move the left half's pieces, LEFT and
# RIGHT the right half's. What the halves hold is read from screenshots, one sample at the centre
# of every well cell; the screenshots stay in $NEBULOCK_BUILD_DIR/e2e-screens/coop_play/.
set -u
bin=$(realpath "$1")
shots=${NEBULOCK_BUILD_DIR:-$PWD}/e2e-screens/coop_play
mkdir -p "$shots"
trace=nebulock_trace.log
fail() {
    echo "FAIL: $*"
    [[ -f stderr.log ]] && tail -n 30 stderr.log | sed 's/^/  stderr: /'
    [[ -f $trace ]] && grep '^setState' "$trace" | tail -n 20 | sed 's/^/  trace: /'
    exit 1
}
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh)"
done

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
# Polls the command every 0.1 s until it succeeds; fails after $1 seconds or when the game exits.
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
trace_count() { grep -c -x -F "$1" "$trace" 2>/dev/null; }
has_trace() { local n; n=$(trace_count "$1"); ((${n:-0} >= ${2:-1})); }
key() { xdotool key --delay 80 "$@"; }
# Held keys are read once a frame: a key held for $2 s (longer than the 170 ms auto-shift delay
# slides the piece to the wall).
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
shot() { import -window "$win" "$shots/$1.png" || fail "screenshot $1"; }

# The well's cells as 0/1 rows, top row first, 20 characters each (left half, then the right):
# the centre pixel of each cell is a block when its brightest channel is above 35 % (the floor,
# the tints, the ghosts and the faint stars stay below). Canvas: cell 34, halves at x 250 and
# 610, rows from y 220.
well_cells() {
    local half x
    for half in 0 1; do
        x=$((250 + half * 360))
        convert "$shots/$1.png" -crop "340x680+${x}+220" +repage -sample '10x20!' -fx 'max(r,max(g,b))' \
            -threshold 35% -depth 8 txt:- | awk -v half="$half" 'NR > 1 {
                split($1, p, /[,:]/); v = ($0 ~ /gray\(255\)|#FFFFFF/) ? 1 : 0; cell[p[2], p[1]] = v }
            END { for (r = 0; r < 20; ++r) { s = ""; for (c = 0; c < 10; ++c) s = s cell[r, c]; print half, r, s } }'
    done
}
# Blocks in half $2 (0 left, 1 right) of screenshot $1.
blocks_in() { well_cells "$1" | awk -v h="$2" '$1 == h { n += gsub(/1/, "", $3) } END { print n + 0 }'; }
# Blocks in column $3 (0..9) of half $2.
blocks_in_column() {
    well_cells "$1" | awk -v h="$2" -v c="$3" '$1 == h && substr($3, c + 1, 1) == "1" { ++n } END { print n + 0 }'
}
playing() { ! grep -q '^setState start Playing -> GameOver$' "$trace"; }

pid=
exec 3>xvfb.display
Xvfb -displayfd 3 -screen 0 1200x1000x24 -nolisten tcp >xvfb.log 2>&1 &
xvfb=$!
exec 3>&-
wait_until 30 "Xvfb display" test -s xvfb.display
export DISPLAY=":$(head -n1 xvfb.display)"
cleanup() {
    [[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$bin" >stdout.log 2>stderr.log &
pid=$!
wait_until 90 "'setState end Menu'" has_trace "setState end Menu"
win=
find_window() { win=$(xdotool search --pid "$pid" 2>/dev/null | head -n1); [[ -n $win ]]; }
wait_until 30 "window of the game" find_window
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
eval "$(xdotool getwindowgeometry --shell "$win")"
((WIDTH == 1200 && HEIGHT == 1000)) || fail "window ${WIDTH}x${HEIGHT}, the cell samples need 1200x1000"
xdotool mousemove --window "$win" 5 5 # away from the buttons: no hover
sleep 1.5

# Start level 5 from the menu's LEVEL panel (the cursor starts on level 0), so that pieces fall
# a row every 383 ms and the partner places several in 30 s.
key Right Right Right Return
sleep 0.8
key Down Right Return
sleep 0.8

# --- COOPERATE -> COMPUTER -------------------------------------------------------------------
key Left Left Return # COOPERATE opens the panel on the LOCAL CO-OP card
sleep 0.8
shot coop_panel
key Right Return # COMPUTER
wait_until 30 "'setState end Playing'" has_trace "setState end Playing"
sleep 2.5 # fade and countdown
grep -q 'MenuState: coop start via key, selected=1' stderr.log stdout.log || fail "no keyboard start of COMPUTER"
shot computer_start
left_start=$(blocks_in computer_start 0)

# 30 s of play: the partner has the left half to itself; the right half's pieces are slid to the
# walls in turn and turned, never dropped by a key (Space would drop the partner's piece too).
end=$(($(now_ms) + 30000))
turn=0
while (($(now_ms) < end)); do
    playing || fail "the co-op game ended within 30 s"
    if ((turn % 2 == 0)); then hold Left 0.5; else hold Right 0.5; fi
    key Up
    turn=$((turn + 1))
    sleep 1.2
done
shot computer_30s
playing || fail "the co-op game ended within 30 s"
left_end=$(blocks_in computer_30s 0)
echo "partner's half: $left_start blocks at the start, $left_end after 30 s"
((left_end >= left_start + 8)) || fail "the partner placed fewer than two pieces in 30 s ($left_start -> $left_end)"
# Unmoved pieces of the right half never reach its outer columns (they enter at well column 13).
walls=$(($(blocks_in_column computer_30s 1 0) + $(blocks_in_column computer_30s 1 9)))
((walls > 0)) || fail "the right half's pieces did not follow LEFT and RIGHT"

# Back to the menu through the quit dialog.
key Escape
sleep 0.5
key Left Return # YES
wait_until 30 "'setState end Menu' after the computer game" has_trace "setState end Menu" 2
sleep 1.5

# --- COOPERATE -> LOCAL CO-OP ----------------------------------------------------------------
key Return # the selection stayed on COOPERATE; the panel opens on the last card, COMPUTER
sleep 0.8
key Right Return # the NET card: HOST GAME or JOIN GAME
sleep 0.3
key Return # typing the bind address
sleep 0.4
shot coop_host
key Escape Escape # back to the cards, still on the NET card
sleep 0.3
key Right Return # round to LOCAL CO-OP
wait_until 30 "'setState end Playing' #2" has_trace "setState end Playing" 2
sleep 2.5
for _ in 1 2 3; do
    hold a 0.5 # left half: to its left wall, then LEFT SHIFT drops it
    key shift
    hold Right 0.5 # right half: to its right wall, then SPACE drops it
    key space
    sleep 0.3
done
sleep 0.5
shot local_coop
playing || fail "the local co-op game ended"
left_wall=$(blocks_in_column local_coop 0 0)
right_wall=$(blocks_in_column local_coop 1 9)
echo "local co-op: $left_wall blocks in the left wall column, $right_wall in the right one"
((left_wall >= 2)) || fail "A did not move the left half's pieces"
((right_wall >= 2)) || fail "RIGHT did not move the right half's pieces"
grep -q 'MenuState: coop start via key, selected=0' stderr.log stdout.log || fail "no keyboard start of LOCAL CO-OP"

kill -TERM "$pid"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "no exit within 10 s of SIGTERM"
wait "$pid"
rc=$?
pid=
((rc == 0)) || fail "exit code $rc"
echo "PASS (screenshots in $shots)"
