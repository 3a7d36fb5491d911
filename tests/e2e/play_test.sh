# The real game in the real window: after start it shows the composed board
# and the displays exactly as the headless run of the same code does (except
# the parts that depend on the random block and the frame rate); the arrow
# keys, Space and Alt change the picture as they should; a block coming down
# on occupied cells shows the game-over message with its two lines, where
# Enter starts a new game on an empty board whose block sinks and moves; Esc
# then ends it with exit code 0. (A close request at the message:
# tests/e2e/game_over_test.sh.)
source "$(dirname "$0")/lib.sh"
SHOT="$BUILD_DIR/isoblocks-shot"

start_game
shot start
# Right moves the block one cell along the second coordinate: 12 pixels right.
read -r count_a centre_a _ < <(sky start)
[ "$count_a" -gt 100 ] || fail "no block in the sky after start ($count_a bright pixels)"
press Right 0.18
sleep 0.4
shot right
read -r _ centre_b _ < <(sky right)
awk -v a="$centre_a" -v b="$centre_b" 'BEGIN { exit !(b - a > 4) }' ||
  fail "Right did not move the block to the right (centre $centre_a -> $centre_b)"
press Left 0.18
sleep 0.4
shot left
read -r _ centre_c _ < <(sky left)
awk -v b="$centre_b" -v c="$centre_c" 'BEGIN { exit !(b - c > 4) }' ||
  fail "Left did not move the block back (centre $centre_b -> $centre_c)"

# Compared after the moves, which need the block still high in the sky.
"$SHOT" --seed 1 --frames 1 --out "$WORK/headless.png" >/dev/null || fail "isoblocks-shot failed"
same_as_headless "$WORK/start.png" "$WORK/headless.png"

# Space drops the block: it lands on the board within a second (a landed block
# of four cells, the smallest, adds about 200 bright pixels).
read -r on_board_before _ _ < <(board left)
press space
sleep 1.2
shot dropped
read -r on_board_after _ _ < <(board dropped)
[ "$on_board_after" -gt $((on_board_before + 150)) ] ||
  fail "Space did not land the block on the board ($on_board_before -> $on_board_after bright pixels)"

# Alt turns the block. A 3 x 3 square looks the same turned, so a block that
# does not change is dropped and the next one (within a second) is tried.
turned=
for _ in 1 2 3 4 5; do
  sleep 1.5
  shot before_turn
  profile_a=$("$python" "$PICTURE" turn "$WORK/before_turn.png" 150 20 300 175)
  press Alt_L 0.1
  sleep 0.3
  shot after_turn
  profile_b=$("$python" "$PICTURE" turn "$WORK/after_turn.png" 150 20 300 175)
  if [ "$profile_a" != "$profile_b" ]; then
    turned=yes
    break
  fi
  press space
done
[ -n "$turned" ] || fail "Alt did not turn any of five blocks"

drop_until_game_over
# The message is light text at (250, 270) with its second line below; the
# window keeps being serviced meanwhile, so the picture is the one drawn last.
read -r first_line < <(message_line wait_b)
read -r second_line < <(second_message_line wait_b)
[ "$first_line" -gt 60 ] || fail "no \"GAME OVER\" line at (250, 270): $first_line light pixels"
[ "$second_line" -gt 40 ] || fail "no second line at (250, 288): $second_line light pixels"
read -r settled _ _ < <(board wait_b)

press Return 0.3
sleep 0.6
shot new_a
read -r cleared _ _ < <(board new_a)
# The board held at least the first block (a landed block of four cells adds
# about 200 bright pixels) and holds nothing now.
[ "$settled" -gt $((cleared + 150)) ] && [ "$cleared" -lt 200 ] ||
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
quit_game "the new game"
echo "play test passed"
