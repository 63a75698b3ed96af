#!/usr/bin/env bash
# Loading with the generated assets tree: the menu is reached with every texture slot filled;
# with "next_panel.png" removed the error is traced and the menu is still reached. Prints the
# time from start to the first Menu frame (median of three runs) and the resident memory then.
set -u
# A copy of the binary away from the build tree, so that only the working directory's assets count.
mkdir -p bin && cp "$1" bin/nebulock
bin=$PWD/bin/nebulock
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
src=${NEBULOCK_BUILD_DIR:?}/assets
fail() { echo "FAIL: $*"; exit 1; }
[[ -f $src/images/next_panel.png ]] || fail "no generated assets tree in $src"

# Starts the game, waits for the menu; prints "<ms> <rss kB>" and leaves stderr in $1.
run_to_menu() {
    rm -f nebulock_trace.log
    local start end rss
    start=$(date +%s%N)
    "$bin" >/dev/null 2>"$1" &
    local pid=$!
    for _ in $(seq 1 1500); do
        grep -q '^setState end Menu$' nebulock_trace.log 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || { echo "exited"; return 1; }
        sleep 0.02
    done
    end=$(date +%s%N)
    rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status 2>/dev/null)
    kill -TERM "$pid"; wait "$pid"
    local rc=$?
    grep -q '^setState end Menu$' nebulock_trace.log 2>/dev/null || { echo "no menu"; return 1; }
    [[ $rc -eq 0 ]] || { echo "exit code $rc"; return 1; }
    echo "$(( (end - start) / 1000000 )) ${rss:-0}"
}

mkdir -p assets
cp -r "$src/fonts" "$src/images" "$src/music" assets/

times=()
for i in 1 2 3; do
    out=$(run_to_menu "full$i.log") || { cat "full$i.log" | tail -20; fail "full tree: $out"; }
    times+=("${out% *}")
    rss=${out#* }
done
grep -q 'Texture slots filled: 9/9$' full1.log || { grep 'Texture slots' full1.log; fail "not every slot filled"; }
[[ ! -s quadrix_trace.log ]] || { cat quadrix_trace.log; fail "loading errors with the full tree"; }
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
echo "start to first Menu frame: median ${median} ms (runs: ${times[*]}); resident memory at the menu: ${rss} kB"

rm assets/images/next_panel.png
out=$(run_to_menu missing.log) || fail "without next_panel.png: $out"
grep -q '^Loading error: Image load failed: assets/images/next_panel.png (' quadrix_trace.log ||
    { cat quadrix_trace.log; fail "missing image not traced"; }
grep -q 'Texture slots filled: 8/9; empty: next panel$' missing.log || { grep 'Texture slots' missing.log; fail "slots"; }
echo PASS
