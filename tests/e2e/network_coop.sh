#!/usr/bin/env bash
# Two game windows on one virtual X display play network co-op over loopback: the first hosts
# from the CO-OP panel (bind 127.0.0.1), the second joins 127.0.0.1. Both must reach Playing and
# send the same state hash at every hash tick they both reach, also across a pause of the joiner
# alone; then the joiner quits and the host must show "NET DISCONNECTED" and go back to the menu.
# Screenshots of both windows go to build/e2e-artifacts/net_host.png and net_join.png, the
# stalled host to net_stalled.png.
set -u
bin=$1
. "$(dirname "$0")/lib.sh"
artifacts=${NEBULOCK_BUILD_DIR:-$PWD}/e2e-artifacts
mkdir -p "$artifacts"
e2e_on_fail() {
    for side in host join; do
        [[ -f $side/$E2E_TRACE ]] && grep -v 'MenuState::render' "$side/$E2E_TRACE" | tail -n 15 |
            sed "s/^/  $side trace: /"
        [[ -f $side/stderr.log ]] && grep -E 'NET|ERROR' "$side/stderr.log" | tail -n 15 | sed "s/^/  $side log: /"
    done
}
keys() { # window, keys...
    local wid=$1
    shift
    e2e_focus "$wid"
    sleep 0.2
    for k in "$@"; do
        xdotool key --clearmodifiers "$k"
        sleep 0.15
    done
}
# The menu of side $1 has drawn 15 more frames and 0.6 s have passed: its panel slid open.
settle_panel() { E2E_TRACE=$1/$E2E_TRACE e2e_settle_menu 15 600 "of the $1 while its panel opens"; }

e2e_start_xvfb 2560x1100x24
# A UDP port free on loopback right now (the system's pick), so that other runs on the machine do
# not meet it.
port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])') ||
    e2e_fail "no free UDP port"
export NEBULOCK_NET_LOG=1 NEBULOCK_NET_PORT=$port

declare -A wid pid
for side in host join; do
    mkdir -p "$side"
    cd "$side" && e2e_start_game "$bin" && cd ..
    pid[$side]=$e2e_pid
    e2e_wait 90 "$side: 'setState end Menu'" e2e_has_trace "setState end Menu" 1 "$side/$E2E_TRACE"
    e2e_wait_window 30 "${pid[$side]}"
    wid[$side]=$e2e_win
done
[[ ${wid[host]} != "${wid[join]}" ]] || e2e_fail "both sides found the same window"
xdotool windowmove "${wid[host]}" 0 0 2>/dev/null || true
xdotool windowmove "${wid[join]}" 1300 0 2>/dev/null || true

# Host: COOPERATE, the NET card, HOST GAME, the bind address typed as 127.0.0.1, ENTER.
keys "${wid[host]}" Right Return
settle_panel host
keys "${wid[host]}" Left Return Return BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 80 '127.0.0.1'
keys "${wid[host]}" Return
e2e_wait 30 "listening host" e2e_has_log host/stderr.log 'HOST start bind=127\.0\.0\.1'

# Joiner: COOPERATE, the NET card, JOIN GAME, the address 127.0.0.1 as it stands, ENTER.
keys "${wid[join]}" Right Return
settle_panel join
keys "${wid[join]}" Left Return Right Return Return

e2e_wait 30 "network game of the host" e2e_has_trace "setState end Playing" 1 "host/$E2E_TRACE"
e2e_wait 30 "network game of the joiner" e2e_has_trace "setState end Playing" 1 "join/$E2E_TRACE"
grep -q 'START gameplay (role=HOST localIsLeft=1' host/stderr.log || e2e_fail "host: no start line"
grep -q 'START gameplay (role=CLIENT localIsLeft=0' join/stderr.log || e2e_fail "joiner: no start line"

hashes() { sed -n 's/.*\[NET\] sendHash(tick=\([0-9]*\) hash=\([0-9]*\)).*/\1 \2/p' "$1/stderr.log" | sort -k1,1; }
common() { join <(hashes host) <(hashes join) | wc -l; }
# At least $1 hash ticks that both sides reached (one a second of play).
common_at_least() { (($(common) >= $1)); }

# A few seconds of play: some presses on each side, gravity for the rest, until both sides have
# sent two hashes.
keys "${wid[host]}" w d e
keys "${wid[join]}" Up Left space
e2e_wait 60 "two hash ticks reached by both" common_at_least 2
import -window "${wid[host]}" "$artifacts/net_host.png" 2>/dev/null || true
import -window "${wid[join]}" "$artifacts/net_join.png" 2>/dev/null || true

# The quit dialog on the joiner pauses it alone: the host waits ("NET: STALLED") and both go on
# in step once it closes.
stalls() { grep -c "\[NET COOP\]\[HOST\] STALL $1" host/stderr.log; }
more_stalls() { (($(stalls "$1") > $2)); }
began=$(stalls begin)
ended=$(stalls end)
keys "${wid[join]}" Escape
e2e_wait 30 "stall of the host while the joiner's dialog is open" more_stalls begin "$began"
sleep 0.5 # for the picture: the host's stall label
import -window "${wid[host]}" "$artifacts/net_stalled.png" 2>/dev/null || true
keys "${wid[join]}" Escape
e2e_wait 30 "end of the host's stall with the dialog" more_stalls end "$ended"
# Two more hash ticks reached by both after the pause.
after_stall=$(common)
e2e_wait 60 "hash ticks reached by both after the pause" common_at_least $((after_stall + 2 > 3 ? after_stall + 2 : 3))

common=$(common)
[[ $common -ge 3 ]] || e2e_fail "only $common hash ticks reached by both"
differ=$(join <(hashes host) <(hashes join) | awk '$2 != $3' | wc -l)
[[ $differ -eq 0 ]] || e2e_fail "$differ hash ticks differ"
grep -q 'DESYNC' host/stderr.log join/stderr.log && e2e_fail "a desync was reported"

# The joiner quits: the host is told and goes back to the menu.
e2e_stop_game 30 "${pid[join]}"
e2e_wait 10 "return of the host to the menu after the peer left" e2e_has_trace "setState start Playing -> Menu" 1 "host/$E2E_TRACE"
grep -q '\[NET COOP\] NET DISCONNECTED' host/stderr.log || e2e_fail "host: no NET DISCONNECTED"
echo "PASS ($common equal hash ticks; screenshots: $artifacts/net_host.png, net_join.png)"
