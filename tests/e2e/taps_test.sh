# Zero-length taps (press and release sent back to back, as remote desktops and
# `xdotool key` do) are never lost during play. Each of five games takes an Alt
# tap (the block turns), a Space tap (the block drops and lands) and an Esc tap
# (the game ends with code 0).
source "$(dirname "$0")/lib.sh"
PICTURE="$(dirname "$0")/picture.py"
python=/usr/bin/python3

shot() { import -window "$WINDOW" "$WORK/$1.png"; }
# The outline along x of the block colours in the sky above the board.
sky_profile() { "$python" "$PICTURE" blocks "$WORK/$1.png" 150 20 300 175 | cut -d' ' -f3; }
# Bright block colours on the board.
on_board() { "$python" "$PICTURE" blocks "$WORK/$1.png" 60 200 520 270 | cut -d' ' -f1; }

turns=0
for game in 1 2 3 4 5; do
  start_game
  # Alt: the first block turns. A shape that looks the same turned cannot show
  # it; a held Alt then tells such a shape from a lost tap.
  shot before_turn
  xdotool key Alt_L
  sleep 0.3
  shot after_tap
  if [ "$(sky_profile before_turn)" != "$(sky_profile after_tap)" ]; then
    turns=$((turns + 1))
  else
    press Alt_L 0.08
    sleep 0.3
    shot after_hold
    [ "$(sky_profile after_tap)" = "$(sky_profile after_hold)" ] ||
      fail "game $game: an Alt tap was lost (a held Alt turned the block)"
  fi

  # Space: the block drops onto the empty board.
  before=$(on_board after_tap)
  xdotool key space
  sleep 1.2
  shot dropped
  after=$(on_board dropped)
  [ "$after" -gt $((before + 300)) ] ||
    fail "game $game: a Space tap was lost ($before -> $after bright pixels on the board)"

  # Esc: the game ends.
  xdotool key Escape
  wait_for_exit 2 || fail "game $game: an Esc tap was lost"
  [ "$GAME_STATUS" -eq 0 ] || fail "game $game: exit code $GAME_STATUS after Esc, expected 0"
done
[ "$turns" -ge 1 ] || fail "no block of five could show a turn"
echo "taps test passed: $turns of 5 blocks showed a tapped turn"
