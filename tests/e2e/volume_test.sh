# The effects' volume reaches the sound device: with SDL's file-writing
# driver, the turn effect written at "volume = 25" from the settings file
# peaks at a quarter of its peak at the default 100, within 0.22..0.28 (the
# mixer's scale has 128 steps: 25 % is 32 of them); --volume 0 wins over the
# file and writes silence, though the game is not muted: no "Sound muted"
# under the read-outs until M is pressed.
source "$(dirname "$0")/lib.sh"
SETTINGS="$XDG_CONFIG_HOME/isoblocks/settings.ini"
mkdir -p "$XDG_CONFIG_HOME/isoblocks"
export SDL_AUDIODRIVER=disk

# peak_of_turn NAME [ARGS]: starts the game, turns the block once, quits, and
# prints the largest sample the driver got.
peak_of_turn() {
  local name=$1
  shift
  export SDL_DISKAUDIOFILE="$WORK/$name.raw"
  start_game "$@"
  grep -q "No sound" "$WORK/game.log" && fail "no sound with the file driver: $(cat "$WORK/game.log")"
  press Alt_L 0.2
  sleep 0.8
  shot "$name"
  if [ "$name" = silent ]; then
    press m
    sleep 0.4
    shot "$name-muted"
  fi
  xdotool keydown Escape
  wait_for_exit 5 || fail "Esc did not end the game ($name)"
  xdotool keyup Escape 2>/dev/null || true
  [ "$GAME_STATUS" -eq 0 ] || fail "exit code $GAME_STATUS ($name): $(cat "$WORK/game.log")"
  "$python" -c '
import sys, array
raw = open(sys.argv[1], "rb").read()
data = array.array("h", raw[: len(raw) // 2 * 2])
print(max((abs(v) for v in data), default=0))' "$SDL_DISKAUDIOFILE"
}

full=$(peak_of_turn full)
[ "$full" -gt 1000 ] || fail "the turn effect at full volume peaks at $full only"
printf '[sound]\nvolume = 25\n' >"$SETTINGS"
quarter=$(peak_of_turn quarter)
awk -v q="$quarter" -v f="$full" 'BEGIN { r = q / f; exit !(r >= 0.22 && r <= 0.28) }' ||
  fail "volume = 25 peaks at $quarter against $full at full volume"
silent=$(peak_of_turn silent --volume 0)
[ "$silent" -eq 0 ] || fail "--volume 0 still wrote samples up to $silent"
mark() { "$python" "$PICTURE" light "$WORK/$1.png" 10 458 120 18; }
[ "$(mark silent)" -eq 0 ] || fail "volume 0 shows the mute mark"
[ "$(mark silent-muted)" -gt 30 ] || fail "M shows no mute mark under the read-outs"
echo "volume test passed: peaks $full at 100, $quarter at 25, $silent at 0"
