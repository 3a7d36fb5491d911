# Colour symbols in the real window: a recorded game played back with
# --symbols, and again with "symbols = true" in the settings file, shows the
# golden frame tests/golden/symbols-recording.png (which the golden tests
# hold to the shot tool's run of the same recording) on its last, four-second
# frame: everything but the frame-rate line, which counts real frames.
source "$(dirname "$0")/lib.sh"
GOLDEN="$(dirname "$0")/../golden"
RECORDING="$GOLDEN/symbols-recording.txt"

# expect_golden HOW: the replay started shows the golden frame, then ends by itself.
expect_golden() {
  await_picture same_but_frame_rate "$GOLDEN/symbols-recording.png" 400 ||
    fail "the window never showed the golden frame with symbols ($1)"
  wait_for_exit 30 || fail "the replay did not end with the recording ($1)"
  [ "$GAME_STATUS" -eq 0 ] || fail "the replay ended with $GAME_STATUS ($1): $(cat "$WORK/game.log")"
}

start_game --symbols --replay "$RECORDING"
expect_golden "--symbols"

mkdir -p "$XDG_CONFIG_HOME/isoblocks"
printf '[display]\nsymbols = true\n' >"$XDG_CONFIG_HOME/isoblocks/settings.ini"
start_game --replay "$RECORDING"
expect_golden "symbols = true in the settings"
echo "symbols test passed"
