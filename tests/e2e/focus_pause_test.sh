# Another window taking the keyboard focus pauses the game in the real window
# as P does: the picture stands still with the pause line, also once the focus
# comes back; P then lets the game run on. No window manager: the focus is
# moved by hand, as a window manager would.
source "$(dirname "$0")/lib.sh"
OTHER_PID=
trap 'stop "$OTHER_PID"; stop_everything' EXIT

start_game
expect_running "before the focus goes"

# A small window of another program, away from the game's, takes the focus.
xlogo -geometry 100x100+0+0 -name focus-thief >"$WORK/xlogo.log" 2>&1 &
OTHER_PID=$!
OTHER=
for _ in $(seq 100); do
  OTHER=$(xdotool search --onlyvisible --classname '^focus-thief$' 2>/dev/null | head -n1 || true)
  [ -n "$OTHER" ] && break
  sleep 0.05
done
[ -n "$OTHER" ] || fail "the other window did not appear: $(cat "$WORK/xlogo.log")"
xdotool windowfocus --sync "$OTHER"
[ "$(xdotool getwindowfocus)" = "$OTHER" ] || fail "the other window did not get the focus"

expect_paused "after the focus went to another window"

xdotool windowfocus --sync "$WINDOW"
sleep 0.5
shot refocused
same paused_b refocused || fail "the focus coming back changed the picture: the game runs without P"

press p 0.3
expect_resumed "after P"

xdotool keydown Escape
wait_for_exit 3 || fail "Esc did not end the game"
[ "$GAME_STATUS" -eq 0 ] || fail "exit code $GAME_STATUS, expected 0"
echo "focus pause test passed"
