# Runs an installed copy of the game the way a user would: from another
# working directory, in the test's own X server (tests/e2e/lib.sh). Arguments as for
# tests/e2e/lib.sh (GAME SEND_CLOSE BUILD_DIR); GAME is the build's binary,
# the installed one is given to check_installed_game.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

# Starts the installed game at $1, checks that its first frame matches the
# headless one where nothing random or timed is drawn, and ends it with Esc.
check_installed_game() {
  GAME=$1
  "$BUILD_DIR/isoblocks-shot" --seed 1 --frames 1 --out "$WORK/headless.png" >/dev/null ||
    fail "isoblocks-shot failed"
  start_game
  # On a busy machine the first frame can take a few seconds to reach the
  # window; the steady regions stay the same from then on.
  for _ in $(seq 40); do
    import -window "$WINDOW" "$WORK/start.png"
    # shellcheck disable=SC2086
    "$python" "$PICTURE" same "$WORK/start.png" "$WORK/headless.png" ${STEADY_REGIONS[0]} >/dev/null && break
    sleep 0.25
  done
  same_as_headless "$WORK/start.png" "$WORK/headless.png"
  xdotool keydown Escape  # no key-up: the window is gone by then
  wait_for_exit 3 || fail "$GAME: Esc did not end the game within 3 s"
  [ "$GAME_STATUS" -eq 0 ] || fail "$GAME: exit code $GAME_STATUS, expected 0"
}
