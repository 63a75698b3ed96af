#!/usr/bin/env bash
# Co-op on a virtual X display driven with xdotool. COOPERATE -> COMPUTER: the computer partner
# plays the left half on its own for 30 s and places pieces there, while the right half follows
# the arrow keys. Then COOPERATE -> LOCAL CO-OP: A and D move the left half's pieces, LEFT and
# RIGHT the right half's. What the halves hold is read from screenshots, one sample at the centre
# of every well cell; the screenshots stay in $NEBULOCK_BUILD_DIR/e2e-screens/coop_play/.
set -u
bin=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
shots=${NEBULOCK_BUILD_DIR:-$PWD}/e2e-screens/coop_play
mkdir -p "$shots"
e2e_on_fail() { e2e_show_stderr; e2e_show_states; }
e2e_require import convert

# Held keys are read once a frame, and a held key moves a piece once a frame at most (after the
# 170 ms auto-shift delay): held for $2 s it slides the piece to the wall, also at a few frames
# a second.
hold() { e2e_hold "$@"; }
shot() { e2e_shot "$shots/$1.png" "$e2e_win"; }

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
playing() { ! e2e_has_trace "setState start Playing -> GameOver"; }
# The menu has drawn $1 more frames and $2 ms have passed: what the last keys opened has slid in.
settle() { e2e_settle_menu "$1" "$2" "$3"; }

e2e_start_xvfb 1200x1000x24
e2e_start_game "$bin"
e2e_wait_trace "setState end Menu" 90
e2e_wait_window
((WIDTH == 1200 && HEIGHT == 1000)) || e2e_fail "window ${WIDTH}x${HEIGHT}, the cell samples need 1200x1000"
xdotool mousemove --window "$e2e_win" 5 5 # away from the buttons: no hover
settle 15 1500 "at the start"

# Start level 5 from the menu's LEVEL panel (the cursor starts on level 0), so that pieces fall
# a row every 383 ms and the partner places several in 30 s.
e2e_key Right Right Right Return
settle 15 800 "while the LEVEL panel opens"
e2e_key Down Right Return
settle 15 800 "while the LEVEL panel closes"

# --- COOPERATE -> COMPUTER -------------------------------------------------------------------
e2e_key Left Left Return # COOPERATE opens the panel on the LOCAL CO-OP card
settle 15 800 "while the COOPERATE panel opens"
shot coop_panel
e2e_key Right
e2e_until_trace "setState end Playing" 1 30 e2e_key Return # COMPUTER
sleep 2.5 # fade and countdown
grep -q 'MenuState: coop start via key, selected=1' stderr.log stdout.log || e2e_fail "no keyboard start of COMPUTER"
shot computer_start
left_start=$(blocks_in computer_start 0)

# 30 s of play: the partner has the left half to itself; the right half's pieces are slid to the
# walls in turn and turned, never dropped by a key (Space would drop the partner's piece too).
# The game's clock falls behind on a loaded machine: play goes on, up to 90 s, until the halves
# show what 30 s show on time.
wall_blocks() { echo $(($(blocks_in_column "$1" 1 0) + $(blocks_in_column "$1" 1 9))); }
shown() {
    shot computer_30s
    left_end=$(blocks_in computer_30s 0)
    walls=$(wall_blocks computer_30s)
    ((left_end >= left_start + 8 && walls > 0))
}
start=$(e2e_now_ms)
turn=0
while :; do
    playing || e2e_fail "the co-op game ended within $(( ($(e2e_now_ms) - start) / 1000 )) s"
    if ((turn % 2 == 0)); then hold Left 1.0; else hold Right 1.0; fi
    e2e_key Up
    turn=$((turn + 1))
    sleep 0.7
    elapsed=$(($(e2e_now_ms) - start))
    ((elapsed >= 30000)) || continue
    shown && break
    ((elapsed < 90000)) || break
done
playing || e2e_fail "the co-op game ended within $((elapsed / 1000)) s"
echo "partner's half: $left_start blocks at the start, $left_end after $((elapsed / 1000)) s"
((left_end >= left_start + 8)) ||
    e2e_fail "the partner placed fewer than two pieces in $((elapsed / 1000)) s ($left_start -> $left_end)"
# Unmoved pieces of the right half never reach its outer columns (they enter at well column 13).
((walls > 0)) || e2e_fail "the right half's pieces did not follow LEFT and RIGHT"

# Back to the menu through the quit dialog.
e2e_key Escape
sleep 0.5
e2e_key Left Return # YES
e2e_wait_trace "setState end Menu" 30 2
settle 15 1500 "after the computer game"

# --- COOPERATE -> LOCAL CO-OP ----------------------------------------------------------------
e2e_key Return # the selection stayed on COOPERATE; the panel opens on the last card, COMPUTER
settle 15 800 "while the COOPERATE panel opens again"
e2e_key Right Return # the NET card: HOST GAME or JOIN GAME
settle 8 300 "while the NET card opens"
e2e_key Return # typing the bind address
settle 8 400 "while the bind address field opens"
shot coop_host
e2e_key Escape Escape # back to the cards, still on the NET card
settle 8 300 "back on the cards"
e2e_key Right
e2e_until_trace "setState end Playing" 2 30 e2e_key Return # round to LOCAL CO-OP
sleep 2.5 # fade and countdown
# Each half's pieces to its wall, then dropped, a few times; more rounds (at most 8) while the
# wall columns hold fewer than two blocks each.
rounds=0
while :; do
    hold a 1.0 # left half: to its left wall, then LEFT SHIFT drops it
    e2e_key shift
    hold Right 1.0 # right half: to its right wall, then SPACE drops it
    e2e_key space
    sleep 0.3
    rounds=$((rounds + 1))
    ((rounds >= 3)) || continue
    sleep 0.5
    shot local_coop
    left_wall=$(blocks_in_column local_coop 0 0)
    right_wall=$(blocks_in_column local_coop 1 9)
    ((left_wall >= 2 && right_wall >= 2 || rounds >= 8)) && break
    playing || break
done
playing || e2e_fail "the local co-op game ended"
echo "local co-op: $left_wall blocks in the left wall column, $right_wall in the right one ($rounds rounds)"
((left_wall >= 2)) || e2e_fail "A did not move the left half's pieces"
((right_wall >= 2)) || e2e_fail "RIGHT did not move the right half's pieces"
grep -q 'MenuState: coop start via key, selected=0' stderr.log stdout.log || e2e_fail "no keyboard start of LOCAL CO-OP"

e2e_stop_game
echo "PASS (screenshots in $shots)"
