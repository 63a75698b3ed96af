#!/usr/bin/env bash
# Runs the game with the generated intro in a 1200 x 1000 window on a virtual X display and takes
# a screenshot of the window in the middle of the intro: it must show a picture of the intro
# (close to one of its frames stretched over the window) and not black. The screenshot is kept in
# build/e2e-artifacts/intro.png for a person to look at.
set -u
bin=$1
. "$(dirname "$0")/lib.sh"
src=${NEBULOCK_BUILD_DIR:?}/assets
artifacts=${NEBULOCK_BUILD_DIR}/e2e-artifacts
mkdir -p "$artifacts"
e2e_on_fail() { e2e_show_stderr 20; }
e2e_require compare ffmpeg xwd
intro=$src/videos/nebulock_intro.mp4
[[ -f $intro ]] || e2e_fail "no generated intro in $src/videos"
ln -s "$src" assets

# Every frame of the intro, stretched over the window as the intro screen draws it; compared
# small, since only the likeness matters.
ffmpeg -nostdin -hide_banner -loglevel error -i "$intro" -vf "scale=160:125" frame%03d.png </dev/null ||
    e2e_fail "could not extract the intro's frames"
convert -size 160x125 xc:black black.png

e2e_start_xvfb 1280x1024x24
# Windowed: without a window manager a full-screen request leaves the X window at its first size
# while SDL reports the screen's, so the picture would be cut off.
printf '[Display]\nFullscreen=0\n' >settings.ini

e2e_start_game "$bin"
e2e_wait_trace "setState end Video" 60
e2e_wait_window
# Past the 0.9 s fade-in, about 2.6 s into the picture: the logo has been revealed. The fade runs
# on game time, which falls behind on a loaded machine: a few more screenshots follow while the
# intro plays, and the first that shows one of its frames counts.
sleep 3.5
e2e_has_trace "setState end Menu" && e2e_fail "the intro was over before the screenshot"
shots=()
for i in 1 2 3 4 5; do
    e2e_has_trace "setState end Menu" && break
    # One GetImage request (xwd), so the picture cannot change while it is read.
    xwd -id "$e2e_win" -silent -out "shot$i.xwd" || e2e_fail "no screenshot"
    shots+=("$i")
    sleep 0.4
done
e2e_stop_game

rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p'; }
# The intro frame closest to the screenshot $1 (best, best_frame) and its distance from black.
closest_frame() {
    convert "xwd:shot$1.xwd" -alpha off "shot$1.png" || e2e_fail "no screenshot"
    convert "shot$1.png" -resize '160x125!' small.png
    best=1
    best_frame=""
    local f d
    for f in frame*.png; do
        d=$(rmse small.png "$f")
        if awk -v a="$d" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$d; best_frame=$f; fi
    done
    to_black=$(rmse small.png black.png)
}
shows_intro() { awk -v a="$best" -v k="$to_black" 'BEGIN { exit !(a < 0.03 && k > 0.05 && k > 3 * a) }'; }
for i in "${shots[@]}"; do
    closest_frame "$i"
    shows_intro && break
done
cp "shot$i.png" shot.png
cp shot.png "$artifacts/intro.png"

to_frame_black=$(rmse "$best_frame" black.png)
read -r w h < <(identify -format '%w %h\n' shot.png)
echo "window ${w}x${h}; screenshot $i of ${#shots[@]}: closest intro frame $best_frame at RMSE $best;" \
    "the screenshot is $to_black from black (that frame $to_frame_black)"
[[ $w -eq 1200 && $h -eq 1000 ]] || e2e_fail "a window of ${w}x${h}"
awk -v a="$best" 'BEGIN { exit !(a < 0.03) }' || e2e_fail "no intro frame looks like the screenshot"
awk -v a="$to_black" -v b="$best" 'BEGIN { exit !(a > 0.05 && a > 3 * b) }' || e2e_fail "the screenshot is (nearly) black"
echo "PASS (screenshot: $artifacts/intro.png)"
