# F11 without a window manager: the window covers the whole 1920 x 1080 screen
# with the picture scaled to 1440 x 1080 between two black bars of 240
# columns; F11 again gives back the 640 x 480 window at its place, showing the
# picture unscaled and whole. --fullscreen starts the same way.
source "$(dirname "$0")/lib.sh"
SHOT="$BUILD_DIR/isoblocks-shot"

mean() { "$python" "$PICTURE" mean "$@"; }
# place: the window's top-left corner on the screen, as "X Y".
place() {
  xwininfo -id "$WINDOW" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    END { print x, y }'
}

start_game
"$SHOT" --seed 1 --frames 1 --out "$WORK/headless.png" >/dev/null || fail "isoblocks-shot failed"
read -r screen < <(xdpyinfo | awk '/dimensions:/ { print $2 }')
[ "$screen" = 1920x1080 ] || fail "the test's X screen is $screen, not 1920x1080"
windowed=$(place)

xdotool key F11
expect_size 1920 1080
[ "$(place)" = "0 0" ] || fail "the full-screen window is at $(place), not 0 0"
import -window root "$WORK/root.png"
convert "$WORK/headless.png" -filter triangle -resize '1440x1080!' \
  -background black -gravity northwest -extent 1920x1080-240+0 "$WORK/expected-root.png"
compare "$WORK/root.png" "$WORK/expected-root.png" 2.25 240 0.75
# bars SHOT: the 240 columns on either side of the screen are black.
bars() {
  local bar level
  for bar in "0 0 240 1080" "1680 0 240 1080"; do
    # shellcheck disable=SC2086
    level=$(mean "$1" $bar)
    awk -v m="$level" 'BEGIN { exit !(m == 0) }' || fail "the bar at $bar is not black (mean $level)"
  done
}
bars "$WORK/root.png"

xdotool key F11
expect_size 640 480
[ "$(place)" = "$windowed" ] || fail "the window came back at $(place), not at $windowed"
import -window "$WINDOW" "$WORK/window.png"
compare "$WORK/window.png" "$WORK/headless.png" 1 0 0

kill -0 "$GAME_PID" 2>/dev/null || fail "F11 ended the game"
xdotool key Escape
wait_for_exit 3 || fail "Esc did not end the game"
[ "$GAME_STATUS" -eq 0 ] || fail "exit code $GAME_STATUS, expected 0"

start_game --fullscreen
expect_size 1920 1080
[ "$(place)" = "0 0" ] || fail "--fullscreen put the window at $(place), not 0 0"
import -window root "$WORK/root-started.png"
bars "$WORK/root-started.png"
level=$(mean "$WORK/root-started.png" 240 0 1440 1080)
awk -v m="$level" 'BEGIN { exit !(m > 20) }' || fail "no picture between the bars (mean $level)"
xdotool key F11
expect_size 640 480
xdotool key Escape
wait_for_exit 3 || fail "Esc did not end the game"
echo "full screen test passed"
