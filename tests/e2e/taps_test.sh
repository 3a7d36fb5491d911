# Zero-length taps (press and release sent back to back, as remote desktops and
# `xdotool key` do) are never lost during play. Each of five games takes a
# Space tap (the block drops and lands), an Alt tap (the next block turns) and
# an Esc tap (the game ends with code 0).
source "$(dirname "$0")/lib.sh"
PICTURE="$(dirname "$0")/picture.py"
python=/usr/bin/python3

shot() { import -window "$WINDOW" "$WORK/$1.png"; }
# The outline along x of the block colours in the sky above the board.
sky_profile() { "$python" "$PICTURE" blocks "$WORK/$1.png" 150 20 300 175 | cut -d' ' -f3; }
# Bright block colours on the board.
on_board() { "$python" "$PICTURE" blocks "$WORK/$1.png" 60 200 520 270 | cut -d' ' -f1; }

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
landed() { [ "$(on_board landed)" -gt $((before + 300)) ]; }
in_sky() { [ "$("$python" "$PICTURE" blocks "$WORK/sky.png" 150 20 300 175 | cut -d' ' -f1)" -gt 100 ]; }

turns=0
for game in 1 2 3 4 5; do
  start_game
  # Space: the first block, still high above the board, drops and lands. Without
  # the drop it would need more than 7 s to reach the board.
  shot start
  before=$(on_board start)
  xdotool key space
  until_shot landed 3 landed ||
    fail "game $game: a Space tap was lost ($before -> $(on_board landed) bright pixels on the board)"

  # Alt: the next block turns. A shape that looks the same turned cannot show
  # it; a held Alt then tells such a shape from a lost tap.
  until_shot sky 3 in_sky || fail "game $game: no second block in the sky"
  sleep 0.2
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

  # Esc: the game ends.
  xdotool key Escape
  wait_for_exit 4 || fail "game $game: an Esc tap was lost"
  [ "$GAME_STATUS" -eq 0 ] || fail "game $game: exit code $GAME_STATUS after Esc, expected 0"
done
[ "$turns" -ge 1 ] || fail "no block of five could show a turn"
echo "taps test passed: $turns of 5 blocks showed a tapped turn"
