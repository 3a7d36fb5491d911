# The X server going away under the running game (a remote session dropped, a
# display server crashed) ends it at once and plainly: one line on standard
# error naming the cause, exit code 1 within 2 s, no abort and no core dump.
# The same during play, at the game-over message (a key wait) and while paused.
source "$(dirname "$0")/lib.sh"
export SDL_AUDIODRIVER=dummy  # no sound device lines beside the one expected
GAME_ERRORS=$WORK/errors

# lose_display WHEN: stops the X server under the running game and checks how
# the game ends.
lose_display() {
  local started elapsed status
  started=$(date +%s%N)
  kill "$XVFB_PID"
  while kill -0 "$GAME_PID" 2>/dev/null; do
    [ $((($(date +%s%N) - started) / 1000000)) -lt 5000 ] || break
    sleep 0.02
  done
  elapsed=$((($(date +%s%N) - started) / 1000000))
  kill -0 "$GAME_PID" 2>/dev/null && fail "$1: the game still runs $elapsed ms after the display went"
  set +e
  wait "$GAME_PID"
  status=$?
  set -e
  GAME_PID=
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
  [ "$status" -eq 1 ] || fail "$1: exit code $status, expected 1; standard error: $(cat "$GAME_ERRORS")"
  [ "$elapsed" -le 2000 ] || fail "$1: the game took $elapsed ms to end, expected at most 2 s"
  [ "$(wc -l <"$GAME_ERRORS")" -eq 1 ] ||
    fail "$1: expected one line on standard error: $(cat "$GAME_ERRORS")"
  grep -qE '^isoblocks: lost the display \(.+\)$' "$GAME_ERRORS" ||
    fail "$1: the line does not say the display was lost and why: $(cat "$GAME_ERRORS")"
  echo "$1: $(cat "$GAME_ERRORS") after $elapsed ms"
}

start_game
lose_display "during play"

start_x_server
start_game
press p 0.3
sleep 0.3
lose_display "while paused"

start_x_server
start_at_game_over
lose_display "at the game-over message"
echo "lost display test passed"
