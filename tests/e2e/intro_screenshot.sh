#!/usr/bin/env bash
# Runs the game with the generated intro in a 1200 x 1000 window on a virtual X display and takes
# a screenshot of the window in the middle of the intro: it must show a picture of the intro
# (close to one of its frames stretched over the window) and not black. The screenshot is kept in
# build/e2e-artifacts/intro.png for a person to look at.
set -u
bin=$1
src=${NEBULOCK_BUILD_DIR:?}/assets
artifacts=${NEBULOCK_BUILD_DIR}/e2e-artifacts
mkdir -p "$artifacts"
pids=()
cleanup() { for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null; done; wait 2>/dev/null; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; [[ -f stderr.log ]] && sed 's/^/  stderr: /' stderr.log | tail -20; exit 1; }
wait_for() { # pattern, tenths of a second
    for _ in $(seq 1 "$2"); do
        grep -q "$1" nebulock_trace.log 2>/dev/null && return 0
        kill -0 "$game" 2>/dev/null || fail "the game exited while waiting for: $1"
        sleep 0.1
    done
    return 1
}

command -v Xvfb >/dev/null || fail "Xvfb missing (scripts/setup.sh installs it)"
command -v xdotool >/dev/null || fail "xdotool missing (scripts/setup.sh installs it)"
command -v compare >/dev/null || fail "imagemagick missing (scripts/setup.sh installs it)"
intro=$src/videos/nebulock_intro.mp4
[[ -f $intro ]] || fail "no generated intro in $src/videos"
ln -s "$src" assets

exec 3>display.txt
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >xvfb.log 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 1 100); do [[ -s display.txt ]] && break; sleep 0.1; done
[[ -s display.txt ]] || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 display.txt)
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
# Windowed: without a window manager a full-screen request leaves the X window at its first size
# while SDL reports the screen's, so the picture would be cut off.
printf '[Display]\nFullscreen=0\n' >settings.ini

"$bin" >stdout.log 2>stderr.log &
game=$!
pids+=("$game")
wait_for '^setState end Video$' 600 || fail "the Video state was not entered in 60 s"
wid=$(xdotool search --sync --name 'Nebulock' | head -n1)
[[ -n $wid ]] || fail "no game window"
# Past the 0.9 s fade-in, about 2.6 s into the picture: the logo has been revealed.
sleep 3.5
grep -q '^setState end Menu$' nebulock_trace.log && fail "the intro was over before the screenshot"
# One GetImage request (xwd), so the picture cannot change while it is read.
xwd -id "$wid" -silent -out shot.xwd && convert xwd:shot.xwd -alpha off shot.png || fail "no screenshot"
cp shot.png "$artifacts/intro.png"

kill -TERM "$game"
for _ in $(seq 1 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "no exit within 10 s of SIGTERM"
wait "$game"
rc=$?
[[ $rc -eq 0 ]] || fail "exit code $rc"

# Every frame of the intro, stretched over the window as the intro screen draws it; compared
# small, since only the likeness matters.
ffmpeg -nostdin -hide_banner -loglevel error -i "$intro" -vf "scale=160:125" frame%03d.png </dev/null ||
    fail "could not extract the intro's frames"
convert shot.png -resize '160x125!' small.png
convert -size 160x125 xc:black black.png
rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p'; }
best=1
best_frame=""
for f in frame*.png; do
    d=$(rmse small.png "$f")
    if awk -v a="$d" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$d; best_frame=$f; fi
done
to_black=$(rmse small.png black.png)
to_frame_black=$(rmse "$best_frame" black.png)
read -r w h < <(identify -format '%w %h\n' shot.png)
echo "window ${w}x${h}; closest intro frame $best_frame at RMSE $best; the screenshot is $to_black from black" \
    "(that frame $to_frame_black)"
[[ $w -eq 1200 && $h -eq 1000 ]] || fail "a window of ${w}x${h}"
awk -v a="$best" 'BEGIN { exit !(a < 0.03) }' || fail "no intro frame looks like the screenshot"
awk -v a="$to_black" -v b="$best" 'BEGIN { exit !(a > 0.05 && a > 3 * b) }' || fail "the screenshot is (nearly) black"
echo "PASS (screenshot: $artifacts/intro.png)"
