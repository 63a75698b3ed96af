#!/usr/bin/env bash
# Selection boxes keep all four edges below scale 1: at 1280 x 720 (the canvas at 0.72) under the
# GL renderer, a one-unit line is thinner than a pixel and the rasteriser dropped whole edges (the
# PROFILE panel's box had no bottom edge). Opens the PROFILE and OPTIONS panels by keyboard and
# checks each edge of their selection box against the panel just inside it.
set -u
bin=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
shots=${NEBULOCK_BUILD_DIR:-$PWD}/e2e-screens/thin_outlines
mkdir -p "$shots"
e2e_on_fail() { e2e_show_stderr; }
e2e_require import convert
e2e_link_fonts "$bin"

e2e_start_xvfb 1920x1080x24
e2e_start_game "$bin"
e2e_wait_trace "setState end Menu" 90
e2e_wait_window
# The window that a first start opens is the canvas's own size: made 16:9, it scales the canvas.
xdotool windowmove "$e2e_win" 0 0 windowsize "$e2e_win" 1280 720
e2e_settle_menu 5 500 "the resize"
eval "$(xdotool getwindowgeometry --shell "$e2e_win")"
read -r scale ox oy < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    s = w / 1200; if (h / 1000 < s) s = h / 1000
    printf "%f %f %f\n", s, (w - 1200 * s) / 2 / s, (h - 1000 * s) / 2 / s }')
echo "window ${WIDTH}x${HEIGHT}, scale $scale"
awk -v s="$scale" 'BEGIN { exit !(s < 0.9) }' || e2e_fail "the canvas is not scaled down (scale $scale)"
e2e_settle_menu 15 800 "start"

# Each edge of the box x y w h (canvas units) in screenshot $1 differs clearly from the panel four
# pixels inside it, at several places along the edge.
check_box() {
    local name=$1 x=$2 y=$3 w=$4 h=$5 crop
    crop=$(awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v s="$scale" -v ox="$ox" -v oy="$oy" 'BEGIN {
        printf "%dx%d+%d+%d", w * s + 12, h * s + 12, (x + ox) * s - 6, (y + oy) * s - 6 }')
    convert "$shots/$name.png" -crop "$crop" +repage -depth 8 txt:- | awk -F '[,:() ]+' -v w="$w" -v h="$h" -v s="$scale" '
        /^[0-9]/ { r[$1, $2] = $3; g[$1, $2] = $4; b[$1, $2] = $5 }
        function apart(x1, y1, x2, y2) {
            return abs(r[x1, y1] - r[x2, y2]) + abs(g[x1, y1] - g[x2, y2]) + abs(b[x1, y1] - b[x2, y2]) }
        function abs(v) { return v < 0 ? -v : v }
        # The line at window coordinate e across (a horizontal edge when horizontal), seen at
        # "along", against the pixel at e + inward.
        function shows(e, along, inward, horizontal,    d, best, v) {
            best = 0
            for (d = -1; d <= 1; ++d) {
                v = horizontal ? apart(along, e + d, along, e + inward) : apart(e + d, along, e + inward, along)
                if (v > best) best = v
            }
            return best >= 60
        }
        END {
            split("0.05 0.15 0.5 0.85 0.95", fx, " "); split("0.3 0.5 0.7", fy, " ")
            top = int(6); bottom = int(6 + (h - 1) * s); left = int(6); right = int(6 + (w - 1) * s)
            bad = ""
            for (i = 1; i <= 5; ++i) {
                c = int(6 + fx[i] * w * s)
                if (!shows(top, c, 4, 1)) bad = bad " top@" fx[i]
                if (!shows(bottom, c, -4, 1)) bad = bad " bottom@" fx[i]
            }
            for (i = 1; i <= 3; ++i) {
                c = int(6 + fy[i] * h * s)
                if (!shows(left, c, 4, 0)) bad = bad " left@" fy[i]
                if (!shows(right, c, -4, 0)) bad = bad " right@" fy[i]
            }
            if (bad != "") { print "missing edges:" bad; exit 1 }
        }' || e2e_fail "$name: the selection box lost edges"
    echo "  $name: every edge shows"
}

e2e_key Left Right Right Right Right Right Right Return # from PLAY to PROFILE
e2e_settle_menu 15 800 "PROFILE"
e2e_shot "$shots/profile_panel.png" "$e2e_win"
check_box profile_panel 340 384 520 54

e2e_key Escape
e2e_settle_menu 15 800 "PROFILE closed"
e2e_key Left Return # OPTIONS, its first row selected
e2e_settle_menu 15 800 "OPTIONS"
e2e_shot "$shots/options_panel.png" "$e2e_win"
check_box options_panel 340 246 520 64
echo "PASS (screenshots in $shots)"
