#!/usr/bin/env bash
# Two processes of the headless network program play one co-op game to its end over loopback:
# the host on a port the system chooses, the joiner connecting to it. Both must print the same
# hash line for every hash tick and end at the same tick with the same state.
set -euo pipefail
tool=$1

"$tool" host --bind 127.0.0.1 --port 0 --level 5 --seed 4242 --input-seed 1 --hard-drop-one-in 30 \
    --timeout-ms 20000 >host.out 2>host.err &
host_pid=$!
trap 'kill $host_pid 2>/dev/null || true' EXIT

port=""
for _ in $(seq 1 100); do
    port=$(sed -n "s/^listening port=//p" host.out 2>/dev/null || true)
    [[ -n "$port" ]] && break
    sleep 0.05
done
[[ -n "$port" ]] || { echo "host did not start"; cat host.err; exit 1; }

joiner_rc=0
timeout 100 "$tool" join 127.0.0.1 --port "$port" --input-seed 2 --hard-drop-one-in 30 --timeout-ms 20000 \
    >join.out 2>join.err || joiner_rc=$?
host_rc=0
wait $host_pid || host_rc=$?
trap - EXIT

echo "host (rc $host_rc):"; cat host.out
echo "joiner (rc $joiner_rc):"; cat join.out
[[ $host_rc -eq 0 && $joiner_rc -eq 0 ]] || { tail -n 20 host.err join.err; exit 1; }

grep -q '^start role=CLIENT seed=4242 level=5$' join.out || { echo "joiner did not take the handshake"; exit 1; }
diff <(grep '^hash ' host.out) <(grep '^hash ' join.out) || { echo "hash lines differ"; exit 1; }
[[ $(grep -c '^hash ' host.out) -ge 3 ]] || { echo "too few hash ticks"; exit 1; }
host_end=$(sed -n 's/^end \(tick=[0-9]* hash=[0-9a-f]* over=[01] reason=[a-z]*\).*/\1/p' host.out)
join_end=$(sed -n 's/^end \(tick=[0-9]* hash=[0-9a-f]* over=[01] reason=[a-z]*\).*/\1/p' join.out)
[[ "$host_end" == "$join_end" ]] || { echo "ends differ: '$host_end' vs '$join_end'"; exit 1; }
[[ "$host_end" == *"over=1 reason=gameover" ]] || { echo "the game did not end: $host_end"; exit 1; }
echo "ok: $host_end"
