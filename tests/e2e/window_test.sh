# The real window: caption and starting size; it can be resized; F11 switches
# to desktop full screen and back; a close request during play ends the game
# with code 0.
source "$(dirname "$0")/lib.sh"

start_window_manager
start_game
expect_size 640 480
info=$(xwininfo -id "$WINDOW")
grep -q '"isoblocks"' <<<"$info" || fail "caption is not isoblocks: $info"

xdotool windowsize "$WINDOW" 800 700
expect_size 800 700

# Full screen covers the whole X screen with the picture scaled to its height
# between two black bars; the second F11 brings back the window.
screen=$(xdpyinfo | awk '/dimensions:/ { print $2 }')
width=${screen%x*} height=${screen#*x}
xdotool key F11
expect_size "$width" "$height"
import -window "$WINDOW" "$WORK/full.png"
bar=$(((width - height * 4 / 3) / 2))
mean() { "$python" "$PICTURE" mean "$WORK/full.png" "$@"; }
[ "$bar" -gt 1 ] || fail "expected a screen wider than 4:3, not $screen"
for level in "$(mean 0 0 $((bar - 1)) "$height")" "$(mean $((width - bar + 1)) 0 $((bar - 1)) "$height")"; do
  awk -v m="$level" 'BEGIN { exit !(m == 0) }' || fail "a bar in full screen is not black (mean $level)"
done
level=$(mean "$bar" 0 $((width - 2 * bar)) "$height")
awk -v m="$level" 'BEGIN { exit !(m > 20) }' || fail "no picture in full screen (mean $level)"
xdotool key F11
expect_size 800 700
kill -0 "$GAME_PID" 2>/dev/null || fail "F11 ended the game"
xdotool key Escape
wait_for_exit 3 || fail "Esc did not end the game"

# A fresh game, surely still in play (the first may have reached its game-over
# message on a slow machine).
start_game
"$SEND_CLOSE" "$WINDOW" || fail "could not send a close request"
wait_for_exit 3 || fail "a close request did not end the game within 3 s"
[ "$GAME_STATUS" -eq 0 ] || fail "exit code $GAME_STATUS after a close request, expected 0"
echo "window test passed"
