#!/usr/bin/env bash
# Every screen and panel that the main menu reaches, on a virtual X display driven with xdotool:
# by mouse the LEVEL, OPTIONS and PROFILE buttons (the three screens) and HELP, ABOUT and EXIT
# (panels); by keyboard the six panels of the main row and, from the options screen, the profile
# screen. Checks what each leaves behind (state trace lines, "settings.ini", the panel title's
# pixels) and saves a screenshot of each in $NEBULOCK_BUILD_DIR/e2e-screens/menu_screens/.
set -u
bin=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
shots=${NEBULOCK_BUILD_DIR:-$PWD}/e2e-screens/menu_screens
mkdir -p "$shots"
e2e_on_fail() {
    e2e_show_stderr
    e2e_show_states
    [[ -f settings.ini ]] && sed 's/^/  settings: /' settings.ini
}
e2e_require import convert
e2e_link_fonts "$bin"

# Lets the menu's panels finish sliding: 15 more menu frames and 0.8 s.
settle_menu() { e2e_settle_menu 15 800 "after $1"; }
has_line() { grep -q -x -F "$1" settings.ini 2>/dev/null; }
# The action ($3...) until the n-th "setState end STATE" line ($1, $2), then the fade into it
# (for the picture).
enter_state() {
    local state=$1 n=$2
    shift 2
    e2e_until_trace "setState end $state" "$n" 60 "$@"
    sleep 1
}
shot() { e2e_shot "$shots/$1.png"; }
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
    ((n >= 20)) || e2e_fail "$1: only $n pixels of #$2 in $3"
    echo "  $1: $n pixels of #$2"
}

e2e_start_xvfb 1200x1000x24
e2e_start_game "$bin"
e2e_wait_trace "setState end Menu" 90
e2e_wait_window
read -r scale ox oy < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    s = w / 1200; if (h / 1000 < s) s = h / 1000
    printf "%f %f %f\n", s, (w - 1200 * s) / 2 / s, (h - 1000 * s) / 2 / s }')
echo "window ${WIDTH}x${HEIGHT}, scale $scale"
settle_menu "start"
shot menu

click_canvas() { e2e_click_canvas "$@"; }
# Small button i (3 LEVEL .. 8 EXIT) at its centre: x 36 + (i - 3) x 191.52 + 85.21, y 956.2.
click_button() { click_canvas "$(awk -v i="$1" 'BEGIN { printf "%.1f", 36 + (i - 3) * 191.516 + 85.21 }')" 956.2; }
key() { e2e_key "$@"; }
menus=1

# --- By mouse: the three screens ---------------------------------------------------------------
enter_state LevelSelector 1 click_button 3
shot level_selector_mouse
menus=$((menus + 1))
enter_state Menu $menus click_canvas $((374 + 116 + 52)) $((356 + 54 + 20)) # tile 5
settle_menu "level 5"
shot menu_level5

enter_state Options 1 click_button 4
shot options_mouse
key Down Down Down Return # SMOOTH SCROLL
e2e_wait 10 "SmoothScroll=0 from the options screen" has_line "SmoothScroll=0"
key Return
e2e_wait 10 "SmoothScroll=1 from the options screen" has_line "SmoothScroll=1"
key Down
enter_state Profile 1 key Return # PROFILE: the profile screen by keyboard
shot profile_keyboard
enter_state Options 2 key Escape
menus=$((menus + 1))
enter_state Menu $menus key Escape
settle_menu "options"

enter_state Profile 2 click_button 5
key --repeat 8 BackSpace
xdotool type --delay 80 "Ace"
sleep 0.3 # for the picture: the typed name
shot profile_mouse
key Return
e2e_wait 10 "Name=Ace" has_line "Name=Ace"
enter_state Options 3 key Escape
menus=$((menus + 1))
enter_state Menu $menus key Escape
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
xdotool mousemove --window "$e2e_win" 5 5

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
e2e_wait 10 "SmoothScroll=0 from the OPTIONS panel" has_line "SmoothScroll=0"
key Left
e2e_wait 10 "SmoothScroll=1 from the OPTIONS panel" has_line "SmoothScroll=1"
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
settle_menu "the second HELP tab"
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
e2e_wait_exit 30 "through YES"
has_line "Name=Ace" || e2e_fail "the name did not survive shut-down"
has_line "SmoothScroll=1" || e2e_fail "SmoothScroll changed at shut-down"

expected="Menu LevelSelector Menu Options Profile Options Menu Profile Options Menu"
actual=$(sed -n 's/^setState end //p' "$E2E_TRACE" | tr '\n' ' ' | sed 's/ $//')
[[ $actual == "$expected" ]] || e2e_fail "states: $actual"
echo "PASS (screenshots in $shots)"
