#!/usr/bin/env bash
# Plays a classic game on a virtual X display: Return on the menu starts it, Space hard-drops
# until the well is full and the model ends the game. Saves screenshots of the running and the
# paused game (build/e2e-artifacts/playing.png, paused.png) for a person to look at.
set -u
bin=$1
. "$(dirname "$0")/lib.sh"
artifacts=${NEBULOCK_BUILD_DIR:-$PWD}/e2e-artifacts
mkdir -p "$artifacts"
e2e_on_fail() { e2e_show_trace; }
e2e_require import convert

e2e_start_xvfb 1280x1024x24
e2e_start_game "$bin"
e2e_wait_trace "setState end Menu" 90
e2e_wait_window
e2e_settle_menu 5 300 "before Return"
xdotool key Return
e2e_wait_trace "setState end Playing" 30

# Past the start countdown (the fade-in and four labels, 2.05 s of game time), a few pieces down,
# then the screenshot of the running game.
sleep 2.5
# Held keys are sampled once a frame: hold LEFT for a few frames.
for _ in 1 2 3; do
    xdotool keydown Left; sleep 0.06; xdotool keyup Left
    xdotool key space; sleep 0.2
done
sleep 0.3
import -window root "$artifacts/playing.png" 2>/dev/null || xwd -root -silent -out "$artifacts/playing.xwd"
# The pause look (the blurred, darkened scene), then play on. Keys pressed while a new piece
# fades in (0.4 s of game time after each spawn) are ignored: P is pressed again until the
# screen shows the look asked for, dark (mean grey below 0.06) or not.
brightness() { convert "$1" -colorspace gray -format '%[fx:mean]' info:; }
looks() { # paused|playing
    import -window root look.png 2>/dev/null || return 1
    awk -v m="$(brightness look.png)" -v want="$1" 'BEGIN { exit !((m < 0.06) == (want == "paused")) }'
}
toggle_pause() { # the look to reach
    for _ in 1 2 3 4 5; do
        xdotool key p
        e2e_poll 5 looks "$1" && return 0
    done
    e2e_fail "P did not turn the game to $1 (screen brightness $(brightness look.png))"
}
sleep 0.5
toggle_pause paused
cp look.png "$artifacts/paused.png"
toggle_pause playing

# Each drop is followed by the 0.4 s spawn transition, which takes no keys.
e2e_drop_to_game_over 90 0.1
e2e_has_trace "setState start Playing -> GameOver" || e2e_fail "the game did not go from Playing to GameOver"

e2e_on_fail() { cat stderr.log; e2e_show_trace; }
e2e_stop_game
grep -q '\[PLAYING\] Entering Playing state' stderr.log stdout.log || e2e_fail "no Playing log line"
echo "PASS (screenshot: $artifacts/playing.png)"
