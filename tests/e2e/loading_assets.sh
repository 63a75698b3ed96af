#!/usr/bin/env bash
# Loading with the generated assets tree: the menu is reached with every texture slot filled;
# with "next_panel.png" removed the error is traced and the menu is still reached. Prints the
# time from start to the first Menu frame (median of three runs) and the resident memory then.
set -u
# A copy of the binary away from the build tree, so that only the working directory's assets count.
mkdir -p bin && cp "$1" bin/nebulock
bin=$PWD/bin/nebulock
. "$(dirname "$0")/lib.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
src=${NEBULOCK_BUILD_DIR:?}/assets
e2e_on_fail() { e2e_show_stderr 20; }
[[ -f $src/images/next_panel.png ]] || e2e_fail "no generated assets tree in $src"

# Starts the game, waits for the menu (polled often: the time is measured) and ends it; sets
# menu_ms and rss (kB) and leaves stderr in $1.
run_to_menu() {
    rm -f "$E2E_TRACE"
    local start
    start=$(e2e_now_ms)
    e2e_start_game "$bin"
    E2E_POLL_S=0.02 e2e_wait_trace "setState end Menu" 60
    menu_ms=$(($(e2e_now_ms) - start))
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$e2e_pid/status" 2>/dev/null)
    rss=${rss:-0}
    e2e_stop_game
    cp stderr.log "$1"
}

mkdir -p assets
cp -r "$src/fonts" "$src/images" "$src/music" assets/

times=()
for i in 1 2 3; do
    run_to_menu "full$i.log"
    times+=("$menu_ms")
done
grep -q 'Texture slots filled: 9/9$' full1.log || { grep 'Texture slots' full1.log; e2e_fail "not every slot filled"; }
[[ ! -s quadrix_trace.log ]] || { cat quadrix_trace.log; e2e_fail "loading errors with the full tree"; }
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
echo "start to first Menu frame: median ${median} ms (runs: ${times[*]}); resident memory at the menu: ${rss} kB"

rm assets/images/next_panel.png
run_to_menu missing.log
grep -q '^Loading error: Image load failed: assets/images/next_panel.png (' quadrix_trace.log ||
    { cat quadrix_trace.log; e2e_fail "missing image not traced"; }
grep -q 'Texture slots filled: 8/9; empty: next panel$' missing.log || { grep 'Texture slots' missing.log; e2e_fail "slots"; }
echo PASS
