#!/usr/bin/env bash
# Two game windows on one virtual X display play network co-op over loopback: the first hosts
# from the CO-OP panel (bind 127.0.0.1), the second joins 127.0.0.1. Both must reach Playing and
# send the same state hash at every hash tick they both reach, also across a pause of the joiner
# alone; then the joiner quits and the host must show "NET DISCONNECTED" and go back to the menu.
# Screenshots of both windows go to build/e2e-artifacts/net_host.png and net_join.png, the
# stalled host to net_stalled.png.
set -u
bin=$1
artifacts=${NEBULOCK_BUILD_DIR:-$PWD}/e2e-artifacts
mkdir -p "$artifacts"
pids=()
cleanup() { for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null; done; wait 2>/dev/null; }
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    for side in host join; do
        [[ -f $side/nebulock_trace.log ]] && grep -v 'MenuState::render' "$side/nebulock_trace.log" | tail -n 15 |
            sed "s/^/  $side trace: /"
        [[ -f $side/stderr.log ]] && grep -E 'NET|ERROR' "$side/stderr.log" | tail -n 15 | sed "s/^/  $side log: /"
    done
    exit 1
}
wait_for() { # side, pattern, tenths of a second
    for _ in $(seq 1 "$3"); do
        grep -q "$2" "$1/nebulock_trace.log" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}
keys() { # window, keys...
    local wid=$1
    shift
    xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" 2>/dev/null || true
    sleep 0.2
    for k in "$@"; do
        xdotool key --clearmodifiers "$k"
        sleep 0.15
    done
}

command -v Xvfb >/dev/null || fail "Xvfb missing (scripts/setup.sh installs it)"
command -v xdotool >/dev/null || fail "xdotool missing (scripts/setup.sh installs it)"

exec 3>display.txt
Xvfb -displayfd 3 -screen 0 2560x1100x24 -nolisten tcp >xvfb.log 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 1 100); do [[ -s display.txt ]] && break; sleep 0.1; done
[[ -s display.txt ]] || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 display.txt)
# A port of this run's own, so that other runs on the machine do not meet it.
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy NEBULOCK_NET_LOG=1 NEBULOCK_NET_PORT=$((20000 + RANDOM % 30000))

declare -A wid
for side in host join; do
    mkdir -p "$side"
    (cd "$side" && exec "$bin" >stdout.log 2>stderr.log) &
    pids+=($!)
    wait_for "$side" '^setState end Menu$' 300 || fail "$side: menu not reached in 30 s"
    # This side's window is the game window that is not the host's.
    wid[$side]=$(xdotool search --sync --name 'Nebulock' | grep -vx "${wid[host]:-none}" | head -n1)
    [[ -n ${wid[$side]} ]] || fail "$side: no game window"
done
[[ ${wid[host]} != "${wid[join]}" ]] || fail "both sides found the same window"
xdotool windowmove "${wid[host]}" 0 0 2>/dev/null || true
xdotool windowmove "${wid[join]}" 1300 0 2>/dev/null || true
sleep 0.5

# Host: COOPERATE, the NET card, HOST GAME, the bind address typed as 127.0.0.1, ENTER.
keys "${wid[host]}" Right Return
sleep 0.6 # the panel slides open
keys "${wid[host]}" Left Return Return BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 80 '127.0.0.1'
keys "${wid[host]}" Return
for _ in $(seq 1 50); do grep -q 'HOST start bind=127.0.0.1' host/stderr.log && break; sleep 0.1; done
grep -q 'HOST start bind=127.0.0.1' host/stderr.log || fail "the host did not start listening"

# Joiner: COOPERATE, the NET card, JOIN GAME, the address 127.0.0.1 as it stands, ENTER.
keys "${wid[join]}" Right Return
sleep 0.6
keys "${wid[join]}" Left Return Right Return Return

wait_for host '^setState end Playing$' 100 || fail "host: no network game within 10 s"
wait_for join '^setState end Playing$' 100 || fail "joiner: no network game within 10 s"
grep -q 'START gameplay (role=HOST localIsLeft=1' host/stderr.log || fail "host: no start line"
grep -q 'START gameplay (role=CLIENT localIsLeft=0' join/stderr.log || fail "joiner: no start line"

# A few seconds of play: some presses on each side, gravity for the rest.
keys "${wid[host]}" w d e
keys "${wid[join]}" Up Left space
sleep 4
import -window "${wid[host]}" "$artifacts/net_host.png" 2>/dev/null || true
import -window "${wid[join]}" "$artifacts/net_join.png" 2>/dev/null || true

# The quit dialog on the joiner pauses it alone: the host waits ("NET: STALLED") and both go on
# in step once it closes.
stalls() { grep -c "\[NET COOP\]\[HOST\] STALL $1" host/stderr.log; }
began=$(stalls begin)
ended=$(stalls end)
keys "${wid[join]}" Escape
for _ in $(seq 1 30); do (($(stalls begin) > began)) && break; sleep 0.1; done
(($(stalls begin) > began)) || fail "host: no stall while the joiner's dialog is open"
sleep 0.5
import -window "${wid[host]}" "$artifacts/net_stalled.png" 2>/dev/null || true
keys "${wid[join]}" Escape
for _ in $(seq 1 30); do (($(stalls end) > ended)) && break; sleep 0.1; done
(($(stalls end) > ended)) || fail "host: the stall did not end with the dialog"
sleep 2.5

hashes() { sed -n 's/.*\[NET\] sendHash(tick=\([0-9]*\) hash=\([0-9]*\)).*/\1 \2/p' "$1/stderr.log" | sort -k1,1; }
common=$(join <(hashes host) <(hashes join) | wc -l)
[[ $common -ge 3 ]] || fail "only $common hash ticks reached by both"
differ=$(join <(hashes host) <(hashes join) | awk '$2 != $3' | wc -l)
[[ $differ -eq 0 ]] || fail "$differ hash ticks differ"
grep -q 'DESYNC' host/stderr.log join/stderr.log && fail "a desync was reported"

# The joiner quits: the host is told and goes back to the menu.
kill -TERM "${pids[2]}"
wait "${pids[2]}"
rc=$?
[[ $rc -eq 0 ]] || fail "joiner: exit code $rc after SIGTERM"
wait_for host '^setState start Playing -> Menu$' 50 || fail "host: not back in the menu within 5 s of the peer leaving"
grep -q '\[NET COOP\] NET DISCONNECTED' host/stderr.log || fail "host: no NET DISCONNECTED"
echo "PASS ($common equal hash ticks; screenshots: $artifacts/net_host.png, net_join.png)"
