# Zero-length taps (press and release sent back to back, as remote desktops and
# `xdotool key` do) are never lost during play. Each of five games takes a
# Space tap (the block drops and lands), an Alt tap (the next block turns) and
# an Esc tap (the game ends with code 0).
source "$(dirname "$0")/lib.sh"
# The orientation of the block in the sky above the board.
sky_turn() { "$python" "$PICTURE" turn "$WORK/$1.png" 150 20 300 175; }

# until_shot NAME SECONDS COMMAND...: takes shots named NAME for up to SECONDS
# until COMMAND succeeds after one.
until_shot() {
  local name=$1 seconds=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  while [ $SECONDS -lt "$deadline" ]; do
    shot "$name"
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
sky_count() { sky "$1" | cut -d' ' -f1; }
in_sky() { [ "$(sky_count sky)" -gt 100 ]; }

# Takes ten pictures 0.15 s apart, then tells whether the sky was empty on one.
sky_emptied() {
  local k
  for k in 0 1 2 3 4 5 6 7 8 9; do
    sleep 0.15
    xwd -silent -id "$WINDOW" >"$WORK/burst$k.xwd"
  done
  for k in 0 1 2 3 4 5 6 7 8 9; do
    convert "xwd:$WORK/burst$k.xwd" "$WORK/burst$k.png"
    [ "$(sky_count "burst$k")" -lt 30 ] && return 0
  done
  return 1
}

turns=0
for game in 1 2 3 4 5; do
  start_game
  # Space: the first block, high above the board, drops: it leaves the sky
  # within half a second and lands, and the next block enters up to a second
  # after that. Sinking on its own, it would stay in the sky for seconds.
  until_shot sky 3 in_sky || fail "game $game: no block in the sky"
  xdotool key space
  sky_emptied || fail "game $game: a Space tap was lost (the block stayed in the sky)"

  # Alt: the next block turns. A shape that looks the same turned (the square)
  # cannot show it; a held Alt right after tells such a shape from a lost tap.
  until_shot sky 3 in_sky || fail "game $game: no second block in the sky"
  xwd -silent -id "$WINDOW" >"$WORK/before_turn.xwd"
  xdotool key Alt_L
  sleep 0.3
  xwd -silent -id "$WINDOW" >"$WORK/after_tap.xwd"
  press Alt_L 0.08
  sleep 0.3
  xwd -silent -id "$WINDOW" >"$WORK/after_hold.xwd"
  for name in before_turn after_tap after_hold; do convert "xwd:$WORK/$name.xwd" "$WORK/$name.png"; done
  if [ "$(sky_turn before_turn)" != "$(sky_turn after_tap)" ]; then
    turns=$((turns + 1))
  else
    [ "$(sky_turn after_tap)" = "$(sky_turn after_hold)" ] ||
      fail "game $game: an Alt tap was lost (a held Alt turned the block)"
  fi

  # Esc: the game ends.
  xdotool key Escape
  wait_for_exit 4 || fail "game $game: an Esc tap was lost"
  [ "$GAME_STATUS" -eq 0 ] || fail "game $game: exit code $GAME_STATUS after Esc, expected 0"
done
[ "$turns" -ge 1 ] || fail "no block of five could show a turn"
echo "taps test passed: $turns of 5 blocks showed a tapped turn"
