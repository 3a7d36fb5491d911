# The real window: caption and size, Esc ends the game with code 0, and a close
# request does not end it.
source "$(dirname "$0")/lib.sh"

start_game
info=$(xwininfo -id "$WINDOW")
echo "$info" | grep -q '"isoblocks"' || fail "caption is not isoblocks: $info"
echo "$info" | grep -q 'Width: 640' || fail "client width is not 640: $info"
echo "$info" | grep -q 'Height: 480' || fail "client height is not 480: $info"

"$SEND_CLOSE" "$WINDOW" || fail "could not send a close request"
sleep 0.5
kill -0 "$GAME_PID" 2>/dev/null || fail "a close request ended the game"

xdotool keydown Escape  # no key-up: the window is gone by then
wait_for_exit 3 || fail "Esc did not end the game within 3 s"
[ "$GAME_STATUS" -eq 0 ] || fail "exit code $GAME_STATUS, expected 0"
echo "window test passed"
