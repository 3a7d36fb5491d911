# Another window taking the keyboard focus pauses the game in the real window
# as P does: the picture stands still with the pause line, also once the focus
# comes back; P then lets the game run on. No window manager: the focus is
# moved by hand, as a window manager would.
source "$(dirname "$0")/lib.sh"
OTHER_PID=
trap 'stop "$OTHER_PID"; stop_everything' EXIT

start_game
shot running_a
sleep 0.5
shot running_b
same running_a running_b && fail "the game does not run before the focus goes"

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

sleep 0.3
shot paused_a
sleep 1
shot paused_b
same paused_a paused_b || fail "the picture changed after the focus went to another window"
read -r before < <(middle_text running_b)
read -r paused < <(middle_text paused_b)
[ "$paused" -gt $((before + 60)) ] || fail "no pause line in the middle ($before -> $paused light pixels)"

xdotool windowfocus --sync "$WINDOW"
sleep 0.5
shot refocused
same paused_b refocused || fail "the focus coming back changed the picture: the game runs without P"

press p 0.3
sleep 0.3
shot resumed_a
sleep 0.5
shot resumed_b
same resumed_a resumed_b && fail "P did not let the game run again"
read -r resumed < <(middle_text resumed_b)
[ "$resumed" -lt $((paused - 60)) ] || fail "the pause line stayed after P"

xdotool keydown Escape
wait_for_exit 3 || fail "Esc did not end the game"
[ "$GAME_STATUS" -eq 0 ] || fail "exit code $GAME_STATUS, expected 0"
echo "focus pause test passed"
