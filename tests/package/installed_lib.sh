# Runs an installed copy of the game the way a user would: from another
# working directory, in the X server scripts/test started. Arguments as for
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
  # High-score panel; the fall-speed and entry-interval lines; the board's left
  # and right corners with the background around them.
  regions=("480 10 160 170" "0 415 220 50" "0 180 140 300" "500 200 140 280")
  # On a busy machine the first frame can take a few seconds to reach the
  # window; these regions stay the same from then on.
  for _ in $(seq 40); do
    import -window "$WINDOW" "$WORK/start.png"
    # shellcheck disable=SC2086
    /usr/bin/python3 "$PICTURE" same "$WORK/start.png" "$WORK/headless.png" ${regions[0]} >/dev/null && break
    sleep 0.25
  done
  for region in "${regions[@]}"; do
    # shellcheck disable=SC2086
    if ! differing=$(/usr/bin/python3 "$PICTURE" same "$WORK/start.png" "$WORK/headless.png" $region); then
      fail "$GAME: the window differs from the headless frame in $region: $differing pixels"
    fi
  done
  xdotool keydown Escape  # no key-up: the window is gone by then
  wait_for_exit 3 || fail "$GAME: Esc did not end the game within 3 s"
  [ "$GAME_STATUS" -eq 0 ] || fail "$GAME: exit code $GAME_STATUS, expected 0"
}
