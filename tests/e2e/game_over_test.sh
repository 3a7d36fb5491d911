# The game-over message in the real window, reached through a recording: both
# of its lines are shown over the last frame, the picture stands still while
# the game waits, and the window's close button ends the game there with exit
# code 0, as Esc does. (tests/e2e/play_test.sh plays to the message with the
# keyboard and goes on with Enter.)
source "$(dirname "$0")/lib.sh"

start_at_game_over
sleep 0.2
shot still_a
sleep 0.5
shot still_b
same still_a still_b || fail "the picture changed at the game-over message"
read -r first < <(message_line still_b)
read -r second < <(second_message_line still_b)
[ "$first" -gt 60 ] || fail "no \"GAME OVER\" line at (250, 270): $first light pixels"
[ "$second" -gt 40 ] || fail "no second line at (250, 288): $second light pixels"

"$SEND_CLOSE" "$WINDOW" || fail "could not send a close request"
wait_for_exit 3 || fail "a close request did not end the game at the game-over message"
[ "$GAME_STATUS" -eq 0 ] || fail "exit code $GAME_STATUS, expected 0"
echo "game over test passed"
