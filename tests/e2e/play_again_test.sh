# Enter at the game-over message in the real window: the message has its
# second line, and Enter starts a new game on an empty board whose block
# sinks and moves; Esc then ends it with exit code 0.
source "$(dirname "$0")/lib.sh"

start_game
drop_until_game_over
read -r first_line < <("$python" "$PICTURE" light "$WORK/wait_b.png" 250 270 170 16)
read -r second_line < <("$python" "$PICTURE" light "$WORK/wait_b.png" 250 288 150 16)
[ "$first_line" -gt 60 ] || fail "no \"GAME OVER\" line at (250, 270): $first_line light pixels"
[ "$second_line" -gt 40 ] || fail "no second line at (250, 288): $second_line light pixels"
read -r settled _ _ < <(board wait_b)

press Return 0.3
sleep 0.6
shot new_a
read -r cleared _ _ < <(board new_a)
[ "$settled" -gt 400 ] && [ "$cleared" -lt 200 ] ||
  fail "Enter did not empty the board ($settled -> $cleared bright pixels)"
read -r count_a centre_a _ < <(sky new_a)
[ "$count_a" -gt 100 ] || fail "no block in the sky of the new game ($count_a bright pixels)"
# A busy machine can keep a short press from the game: up to three tries.
moved=
for _ in 1 2 3; do
  press Right 0.3
  sleep 0.4
  shot new_b
  read -r _ centre_b _ < <(sky new_b)
  if awk -v a="$centre_a" -v b="$centre_b" 'BEGIN { exit !(b - a > 4) }'; then
    moved=yes
    break
  fi
done
[ -n "$moved" ] || fail "Right did not move the new game's block (centre $centre_a -> $centre_b)"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"

xdotool keydown Escape
wait_for_exit 3 || fail "Esc did not end the game"
[ "$GAME_STATUS" -eq 0 ] || fail "exit code $GAME_STATUS, expected 0"
echo "play again test passed"
