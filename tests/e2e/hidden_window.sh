#!/usr/bin/env bash
# An unmapped window presents nothing while the game goes on: the frame figures
# (NEBULOCK_FRAME_STATS) keep coming with no time in the present, and once the window is mapped
# again its frames are presented again.
set -u
bin=$1
. "$(dirname "$0")/lib.sh"
e2e_on_fail() { cat stderr.log; e2e_show_states; }

e2e_start_xvfb 1280x720x24
export NEBULOCK_FRAME_STATS=1
e2e_start_game "$bin"
e2e_wait_trace "setState end Menu" 90
e2e_wait_window

# The figures come every 5 s; the one after the next covers a whole period in the new state.
figures() { grep -h '\[Frame\]' stderr.log stdout.log 2>/dev/null; }
figure_count() { figures | wc -l; }
has_figures() { (($(figure_count) >= $1)); }
wait_two_periods() {
    local target=$(($(figure_count) + 2))
    e2e_wait 60 "frame figure #$target" has_figures "$target"
    figures | tail -n1
}

xdotool windowunmap "$e2e_win"
hidden=$(wait_two_periods)
echo "hidden: $hidden"
[[ $hidden == *"present 0.00 ms median, 0.00 ms p99"* ]] || e2e_fail "an unmapped window still presented: $hidden"
[[ $hidden =~ ([0-9.]+)\ fps && ${BASH_REMATCH[1]%.*} -ge 20 ]] || e2e_fail "the loop stalled while hidden: $hidden"

xdotool windowmap "$e2e_win"
shown=$(wait_two_periods)
echo "shown: $shown"
[[ $shown != *"present 0.00 ms median, 0.00 ms p99"* ]] || e2e_fail "a mapped window presented nothing: $shown"

e2e_stop_game
echo "PASS"
