#!/usr/bin/env bash
# Every screen and panel that the main menu reaches, on a virtual X display driven with xdotool:
# by mouse the LEVEL, OPTIONS and PROFILE buttons (the three screens) and HELP, ABOUT and EXIT
# (panels); by keyboard the six panels of the main row and, from the options screen, the profile
# screen. Checks what each leaves behind (state trace lines, "settings.ini", the panel title's
# pixels) and saves a screenshot of each in $NEBULOCK_BUILD_DIR/e2e-screens/menu_screens/.
set -u
bin=$(realpath "$1")
shots=${NEBULOCK_BUILD_DIR:-$PWD}/e2e-screens/menu_screens
mkdir -p "$shots"
trace=nebulock_trace.log
fail() {
    echo "FAIL: $*"
    [[ -f stderr.log ]] && tail -n 30 stderr.log | sed 's/^/  stderr: /'
    [[ -f $trace ]] && grep '^setState' "$trace" | tail -n 20 | sed 's/^/  trace: /'
    [[ -f settings.ini ]] && sed 's/^/  settings: /' settings.ini
    exit 1
}
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh)"
done

# Fonts beside the binary, else from the source tree, else DejaVu, so that texts are drawn.
if [[ ! -s $(dirname "$bin")/assets/fonts/Orbitron.ttf ]]; then
    mkdir -p assets/fonts
    src_fonts=$(dirname "$(realpath "$0")")/../../assets/fonts
    for f in Orbitron Exo2; do
        if [[ -s $src_fonts/$f.ttf ]]; then
            ln -sf "$(realpath "$src_fonts/$f.ttf")" "assets/fonts/$f.ttf"
        else
            ln -sf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "assets/fonts/$f.ttf"
        fi
    done
fi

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
menu_frames() { local n; n=$(trace_count "MenuState::render entry"); echo "${n:-0}"; }
menu_settled() { (($(menu_frames) >= $2 + $1 && $(now_ms) >= $4 + $3)); }
# Lets the menu's panels finish sliding (at most 400 ms of game time, a frame counting at most
# 100 ms): 15 more menu frames and 0.8 s.
settle_menu() {
    local frames since
    frames=$(menu_frames)
    since=$(now_ms)
    wait_until 60 "menu frames after $1" menu_settled 15 "$frames" 800 "$since"
}
has_line() { grep -q -x -F "$1" settings.ini 2>/dev/null; }
# Waits for the n-th "setState end STATE" line, then for the fade into it to finish.
enter_state() {
    wait_until 60 "'setState end $1' #$2 $3" has_trace "setState end $1" "$2"
    sleep 1
}
shot() { import -window root "$shots/$1.png" || fail "screenshot $1"; }
# Pixels of exactly colour $2 (hex RRGGBB) inside the crop WxH+X+Y ($3) of screenshot $1,
# canvas units scaled to the window.
colour_count() {
    local geometry
    geometry=$(awk -v g="$3" -v s="$scale" -v ox="$ox" -v oy="$oy" 'BEGIN {
        split(g, a, /[x+]/); printf "%dx%d+%d+%d", a[1] * s, a[2] * s, (a[3] + ox) * s, (a[4] + oy) * s }')
    convert "$shots/$1.png" -crop "$geometry" +repage txt:- | grep -c -i "#$2"
}
# The panel named $1 shows its title (or text) in colour $2 within the crop $3.
expect_drawn() {
    local n
    n=$(colour_count "$1" "$2" "$3")
    ((n >= 20)) || fail "$1: only $n pixels of #$2 in $3"
    echo "  $1: $n pixels of #$2"
}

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
read -r scale ox oy < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    s = w / 1200; if (h / 1000 < s) s = h / 1000
    printf "%f %f %f\n", s, (w - 1200 * s) / 2 / s, (h - 1000 * s) / 2 / s }')
echo "window ${WIDTH}x${HEIGHT}, scale $scale"
settle_menu "start"
shot menu

# Moves to the canvas point (x, y) and clicks there.
click_canvas() {
    local px py
    read -r px py < <(awk -v x="$1" -v y="$2" -v s="$scale" -v ox="$ox" -v oy="$oy" \
        'BEGIN { printf "%d %d\n", (x + ox) * s, (y + oy) * s }')
    xdotool mousemove --window "$win" "$px" "$py"
    sleep 0.2
    xdotool click 1
}
# Small button i (3 LEVEL .. 8 EXIT) at its centre: x 36 + (i - 3) x 191.52 + 85.21, y 956.2.
click_button() { click_canvas "$(awk -v i="$1" 'BEGIN { printf "%.1f", 36 + (i - 3) * 191.516 + 85.21 }')" 956.2; }
key() { xdotool key --delay 80 "$@"; }
menus=1

# --- By mouse: the three screens ---------------------------------------------------------------
click_button 3
enter_state LevelSelector 1 "after the click on LEVEL"
shot level_selector_mouse
click_canvas $((374 + 116 + 52)) $((356 + 54 + 20)) # tile 5
menus=$((menus + 1))
enter_state Menu $menus "after picking level 5"
settle_menu "level 5"
shot menu_level5

click_button 4
enter_state Options 1 "after the click on OPTIONS"
shot options_mouse
key Down Down Down Return # SMOOTH SCROLL
wait_until 10 "SmoothScroll=0 from the options screen" has_line "SmoothScroll=0"
key Return
wait_until 10 "SmoothScroll=1 from the options screen" has_line "SmoothScroll=1"
key Down Return # PROFILE: the profile screen by keyboard
enter_state Profile 1 "after PROFILE on the options screen"
shot profile_keyboard
key Escape
enter_state Options 2 "after Escape on the profile screen"
key Escape
menus=$((menus + 1))
enter_state Menu $menus "after Escape on the options screen"
settle_menu "options"

click_button 5
enter_state Profile 2 "after the click on PROFILE"
key --repeat 8 BackSpace
xdotool type --delay 80 "Ace"
sleep 0.3
shot profile_mouse
key Return
wait_until 10 "Name=Ace" has_line "Name=Ace"
key Escape
enter_state Options 3 "after Escape on the profile screen"
key Escape
menus=$((menus + 1))
enter_state Menu $menus "after the profile screen"
settle_menu "profile"

# --- By mouse: the panels that the menu opens itself -------------------------------------------
click_button 6
settle_menu "HELP by mouse"
shot help_mouse
expect_drawn help_mouse ffdc00 "520x60+340+130"
key Escape
settle_menu "HELP closed"
click_button 7
settle_menu "ABOUT by mouse"
shot about_mouse
expect_drawn about_mouse d7dcf0 "520x140+340+460"
key Escape
settle_menu "ABOUT closed"
click_button 8
settle_menu "EXIT by mouse"
shot exit_mouse
expect_drawn exit_mouse ffc850 "520x50+340+215"
key Escape
settle_menu "EXIT closed"
# Out of the way of the buttons, so that no hover remains.
xdotool mousemove --window "$win" 5 5

# --- By keyboard: the six panels of the main row -----------------------------------------------
key Left Right Right Right Right # from PLAY (any key ends the hover) to LEVEL
key Return
settle_menu "LEVEL by keyboard"
shot level_keyboard
expect_drawn level_keyboard a0dcff "520x50+340+215"
key Right Return # the cursor starts on the last level chosen in the panel (0): level 1
settle_menu "LEVEL closed"
shot menu_level1

key Right Return # OPTIONS
settle_menu "OPTIONS by keyboard"
shot options_keyboard
expect_drawn options_keyboard 78dcff "520x70+340+180"
key Down Down Down Return
wait_until 10 "SmoothScroll=0 from the OPTIONS panel" has_line "SmoothScroll=0"
key Left
wait_until 10 "SmoothScroll=1 from the OPTIONS panel" has_line "SmoothScroll=1"
key Down Return # RETURN TO MENU closes the panel
settle_menu "OPTIONS closed"

key Right Return # PROFILE
settle_menu "PROFILE by keyboard"
shot profile_panel_keyboard
expect_drawn profile_panel_keyboard 78dcff "520x50+340+325"
key Escape
settle_menu "PROFILE closed"

key Right Return # HELP
settle_menu "HELP by keyboard"
shot help_keyboard
expect_drawn help_keyboard ffdc00 "520x60+340+130"
key Right
sleep 0.5
shot help_keyboard_tab2
key Escape
settle_menu "HELP closed"

key Right Return # ABOUT
settle_menu "ABOUT by keyboard"
shot about_keyboard
expect_drawn about_keyboard d7dcf0 "520x140+340+460"
key Escape
settle_menu "ABOUT closed"

key Right Return # EXIT, NO selected
settle_menu "EXIT by keyboard"
shot exit_keyboard
expect_drawn exit_keyboard ffc850 "520x50+340+215"
key Left Return # YES
exited() { ! kill -0 "$pid" 2>/dev/null; }
wait_until 30 "exit through YES" exited
wait "$pid"
rc=$?
pid=
[[ $rc -eq 0 ]] || fail "exit code $rc"
has_line "Name=Ace" || fail "the name did not survive shut-down"
has_line "SmoothScroll=1" || fail "SmoothScroll changed at shut-down"

expected="Menu LevelSelector Menu Options Profile Options Menu Profile Options Menu"
actual=$(sed -n 's/^setState end //p' "$trace" | tr '\n' ' ' | sed 's/ $//')
[[ $actual == "$expected" ]] || fail "states: $actual"
echo "PASS (screenshots in $shots)"
