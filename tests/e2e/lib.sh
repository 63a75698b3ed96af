# Helpers of the end-to-end scripts, sourced by each (it is not a test itself): start the real game
# under Xvfb or SDL's dummy video driver, wait for what it leaves behind (trace lines, files, its
# window, its exit) under generous deadlines, drive it with xdotool and end it. A loaded machine
# draws few frames a second and its game clock runs behind, so every wait is on a condition.
#
# A script may define e2e_on_fail (extra output for a failure) and e2e_on_exit (its own clean-up,
# run once the processes it started have ended).

E2E_TRACE=nebulock_trace.log
E2E_SOURCE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
e2e_pid=     # the game started last
e2e_win=     # its window, once e2e_wait_window found it
e2e_watch=() # games whose exit fails a wait
e2e_owned=() # everything started here, ended on the way out

e2e_fail() {
    echo "FAIL: $*"
    if declare -F e2e_on_fail >/dev/null; then e2e_on_fail; fi
    exit 1
}

e2e_require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || e2e_fail "$tool missing (scripts/setup.sh installs it)"
    done
}

e2e_now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# Milliseconds in $1 seconds, which may have a fraction ("2", "0.5").
e2e_ms() {
    local whole=${1%.*} fraction=
    [[ $1 == *.* ]] && fraction=${1#*.}
    fraction=${fraction}000
    echo $((${whole:-0} * 1000 + 10#${fraction:0:3}))
}

# Runs the command every E2E_POLL_S (default 0.1) seconds until it succeeds: 0 then, 1 when $1
# seconds pass first, 2 when a watched game has exited (and the command still fails).
e2e_poll() {
    local deadline=$(($(e2e_now_ms) + $(e2e_ms "$1"))) p
    shift
    until "$@"; do
        for p in "${e2e_watch[@]}"; do
            kill -0 "$p" 2>/dev/null && continue
            "$@" && return 0
            return 2
        done
        (($(e2e_now_ms) < deadline)) || return 1
        sleep "${E2E_POLL_S:-0.1}"
    done
}

# As e2e_poll, failing the test on the deadline or an exit; $2 names what is awaited.
e2e_wait() {
    local seconds=$1 what=$2 rc
    shift 2
    e2e_poll "$seconds" "$@"
    rc=$?
    ((rc != 1)) || e2e_fail "no $what within $seconds s"
    ((rc != 2)) || e2e_fail "the game exited while waiting for $what"
}

# How often the whole line $1 stands in the trace file $2 (default: the game's trace).
e2e_trace_count() {
    local n
    n=$(grep -c -x -F -- "$1" "${2:-$E2E_TRACE}" 2>/dev/null)
    echo "${n:-0}"
}
# The line $1 stands at least $2 (default 1) times in the trace file $3.
e2e_has_trace() { (($(e2e_trace_count "$1" "${3:-$E2E_TRACE}") >= ${2:-1})); }
# Waits at most $2 seconds for the line $1 to stand in the trace at least $3 (default 1) times.
e2e_wait_trace() { e2e_wait "$2" "'$1'${3:+ #$3}" e2e_has_trace "$1" "${3:-1}"; }
# Runs the action (a key, a click; $4...) until the line $1 stands in the trace $2 times, at most
# $3 seconds: a state change asked for while a fade runs is dropped, so an action that brought no
# change within 5 s is taken again (one that did is refused while its own fade runs).
e2e_until_trace() {
    local line=$1 count=$2 seconds=$3 deadline rc
    shift 3
    deadline=$(($(e2e_now_ms) + seconds * 1000))
    while :; do
        "$@"
        e2e_poll 5 e2e_has_trace "$line" "$count"
        rc=$?
        ((rc != 0)) || return 0
        ((rc != 2)) || e2e_fail "the game exited while waiting for '$line' #$count"
        (($(e2e_now_ms) < deadline)) || e2e_fail "no '$line' #$count within $seconds s"
    done
}
# The file $1 holds the extended regular expression $2.
e2e_has_log() { grep -q -E -- "$2" "$1" 2>/dev/null; }

# Output of a failure: the last $1 lines of the game's stderr, its state changes, its trace.
e2e_show_stderr() { [[ -f stderr.log ]] && tail -n "${1:-30}" stderr.log | sed 's/^/  stderr: /'; }
e2e_show_states() { [[ -f $E2E_TRACE ]] && grep '^setState' "$E2E_TRACE" | tail -n 20 | sed 's/^/  trace: /'; }
e2e_show_trace() { [[ -f $E2E_TRACE ]] && sed 's/^/  trace: /' "$E2E_TRACE"; }

# Ends a process of the test's own on the way out (Xvfb, a window manager).
e2e_own() { e2e_owned+=("$@"); }

# Starts the command (the game, or a wrapper around it) in the background with its output in
# stdout.log and stderr.log. e2e_pid is the game from then on, and waits fail should it exit.
e2e_start_game() {
    "$@" >stdout.log 2>stderr.log &
    e2e_pid=$!
    e2e_owned+=("$e2e_pid")
    e2e_watch+=("$e2e_pid")
}

e2e_unwatch() {
    local kept=() p
    for p in "${e2e_watch[@]}"; do [[ $p == "$1" ]] || kept+=("$p"); done
    e2e_watch=("${kept[@]}")
}

e2e_exited() { ! kill -0 "$1" 2>/dev/null; }

# Waits at most $1 seconds for the game $3 (default e2e_pid) to end by itself ($2 names how) and
# checks its exit code 0. e2e_exit_ms is how long it took.
e2e_wait_exit() {
    local seconds=$1 how=$2 pid=${3:-$e2e_pid} since rc
    since=$(e2e_now_ms)
    e2e_unwatch "$pid"
    e2e_wait "$seconds" "exit $how" e2e_exited "$pid"
    e2e_exit_ms=$(($(e2e_now_ms) - since))
    wait "$pid"
    rc=$?
    [[ $pid == "$e2e_pid" ]] && e2e_pid=
    ((rc == 0)) || e2e_fail "exit code $rc $how"
}

# Ends the game $2 (default e2e_pid) with SIGTERM: it must be gone within $1 (default 30) seconds
# (threads joined, files saved, beside a whole suite), with exit code 0.
e2e_stop_game() {
    local pid=${2:-$e2e_pid}
    kill -TERM "$pid"
    e2e_wait_exit "${1:-30}" "after SIGTERM" "$pid"
}

e2e_cleanup() {
    local p alive
    for p in "${e2e_owned[@]}"; do kill -TERM "$p" 2>/dev/null; done
    # What does not end within 5 s of SIGTERM is killed.
    for _ in $(seq 1 50); do
        alive=0
        for p in "${e2e_owned[@]}"; do kill -0 "$p" 2>/dev/null && alive=1; done
        ((alive)) || break
        sleep 0.1
    done
    for p in "${e2e_owned[@]}"; do kill -KILL "$p" 2>/dev/null; done
    if declare -F e2e_on_exit >/dev/null; then e2e_on_exit; fi
    wait 2>/dev/null
}
trap e2e_cleanup EXIT

# Starts Xvfb with the screen $1 (WxHxD) and points the game's SDL at it (audio: dummy). Xvfb
# picks a free display itself (-displayfd), so that tests run side by side never share one.
e2e_start_xvfb() {
    e2e_require Xvfb xdotool
    local fd
    exec {fd}>xvfb.display
    Xvfb -displayfd "$fd" -screen 0 "$1" -nolisten tcp >xvfb.log 2>&1 &
    e2e_own $!
    exec {fd}>&-
    # The number ends with a newline once the server takes connections.
    e2e_wait 30 "Xvfb display" e2e_has_log xvfb.display '^[0-9]+$'
    export DISPLAY=":$(head -n1 xvfb.display)" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
}

e2e_find_window() { e2e_win=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n1) && [[ -n $e2e_win ]]; }

# Waits at most $1 (default 30) seconds for the visible window of the game $2 (default e2e_pid),
# puts it in e2e_win, gives it the keyboard focus and reads its size into WIDTH and HEIGHT.
e2e_wait_window() {
    local pid=${2:-$e2e_pid}
    e2e_wait "${1:-30}" "window of the game" e2e_find_window "$pid"
    e2e_focus "$e2e_win"
    eval "$(xdotool getwindowgeometry --shell "$e2e_win")"
}

# Keyboard focus to the window $1: activated through a window manager, else set directly.
e2e_focus() {
    timeout 10 xdotool windowactivate --sync "$1" 2>/dev/null ||
        timeout 10 xdotool windowfocus --sync "$1" 2>/dev/null || true
}

e2e_key() { xdotool key --delay 80 "$@"; }
# Holds the key $1 for $2 seconds (the game reads held keys once a frame).
e2e_hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}
# A screenshot of the window $2 (default: the whole screen) into the file $1.
e2e_shot() { import -window "${2:-root}" "$1" 2>/dev/null || e2e_fail "screenshot $1"; }

# The menu draws a frame for each of these lines.
e2e_menu_frames() { e2e_trace_count "MenuState::render entry"; }
e2e_menu_settled() { (($(e2e_menu_frames) >= $2 + $1 && $(e2e_now_ms) >= $4 + $3)); }
# Waits for $1 more menu frames and $2 ms from now ($3 names the moment), at most $4 (default 60)
# seconds: the menu's panels slide for at most 400 ms of game time, a frame counts at most 100 ms.
e2e_settle_menu() {
    local frames since
    frames=$(e2e_menu_frames)
    since=$(e2e_now_ms)
    e2e_wait "${4:-60}" "menu frames $3" e2e_menu_settled "$1" "$frames" "$2" "$since"
}

# The game finds each asset in the working directory or beside the executable $1. Without fonts
# beside it they come from the source tree, else DejaVu stands in, so that the texts are drawn.
e2e_link_fonts() {
    [[ -s $(dirname "$1")/assets/fonts/Orbitron.ttf ]] && return
    mkdir -p assets/fonts
    local f
    for f in Orbitron Exo2; do
        if [[ -s $E2E_SOURCE_ROOT/assets/fonts/$f.ttf ]]; then
            ln -sf "$E2E_SOURCE_ROOT/assets/fonts/$f.ttf" "assets/fonts/$f.ttf"
        else
            ln -sf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "assets/fonts/$f.ttf"
        fi
    done
}

# The window pixel "x y" of the canvas point ($1, $2): the 1200 x 1000 canvas is scaled by
# min(w / 1200, h / 1000) and centred in the window that e2e_wait_window measured.
e2e_canvas_xy() {
    awk -v x="$1" -v y="$2" -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
        s = w / 1200; if (h / 1000 < s) s = h / 1000
        printf "%d %d\n", (x + (w - 1200 * s) / 2 / s) * s, (y + (h - 1000 * s) / 2 / s) * s }'
}
e2e_click_canvas() {
    local px py
    read -r px py < <(e2e_canvas_xy "$1" "$2")
    xdotool mousemove --window "$e2e_win" "$px" "$py"
    sleep 0.2
    xdotool click 1
}
# PLAY, the first large button, at its centre.
e2e_click_play() { e2e_click_canvas 398.745 893.795; } # 309.48 + 178.53 / 2, 879.19 + 29.21 / 2

# Hard drops (SPACE, which the game ignores during the fade-in, the countdown and a new piece's
# fade-in) every $2 (default 0.25) seconds until the game is over, at most $1 (default 90) seconds.
e2e_drop_to_game_over() {
    local deadline=$(($(e2e_now_ms) + ${1:-90} * 1000))
    until e2e_has_trace "setState end GameOver"; do
        kill -0 "$e2e_pid" 2>/dev/null || e2e_fail "the game exited while playing"
        (($(e2e_now_ms) < deadline)) || e2e_fail "hard drops did not end the game within ${1:-90} s"
        xdotool key --window "$e2e_win" space
        sleep "${2:-0.25}"
    done
}
