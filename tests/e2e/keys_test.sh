# Keys bound in the settings file: with "turn = X" under [keys], X turns the
# block and Alt no longer does; the pause picture's Turn row names X alone;
# Esc still quits.
source "$(dirname "$0")/lib.sh"
mkdir -p "$XDG_CONFIG_HOME/isoblocks"
printf '[keys]\nturn = X\n' >"$XDG_CONFIG_HOME/isoblocks/settings.ini"

sky_shape() { "$python" "$PICTURE" turn "$WORK/$1.png" 150 20 300 175; }

start_game
grep -q 'settings' "$WORK/game.log" && fail "the binding gave a line: $(cat "$WORK/game.log")"
# A 3 x 3 square looks the same turned, so a block that X does not change is
# dropped and the next one (within a second) is tried. Every block Alt is
# pressed on must keep its shape.
turned=
for _ in 1 2 3 4 5; do
  sleep 1.5
  shot before
  press Alt_L 0.1
  sleep 0.3
  shot after_alt
  [ "$(sky_shape before)" = "$(sky_shape after_alt)" ] || fail "Alt still turns the block"
  press x 0.1
  sleep 0.3
  shot after_x
  if [ "$(sky_shape after_alt)" != "$(sky_shape after_x)" ]; then
    turned=yes
    break
  fi
  press space
done
[ -n "$turned" ] || fail "X did not turn any of five blocks"

# The pause picture: the Turn row (the fifth, at y 92) shows "X" at x 265 and
# nothing after it, where the defaults would read "Left Alt, Right Alt".
press p 0.3
sleep 0.5
shot paused
read -r name < <("$python" "$PICTURE" light "$WORK/paused.png" 265 92 12 14)
read -r after < <("$python" "$PICTURE" light "$WORK/paused.png" 280 92 180 14)
[ "$name" -gt 10 ] || fail "the pause picture's Turn row shows no key ($name light pixels)"
[ "$after" -eq 0 ] || fail "the pause picture's Turn row shows more than X ($after light pixels)"
read -r drop < <("$python" "$PICTURE" light "$WORK/paused.png" 265 106 180 14)
[ "$drop" -gt 30 ] || fail "the pause picture's Drop row shows no key ($drop light pixels)"

xdotool keydown Escape
wait_for_exit 3 || fail "Esc did not end the game"
[ "$GAME_STATUS" -eq 0 ] || fail "exit code $GAME_STATUS, expected 0"
echo "keys test passed"
