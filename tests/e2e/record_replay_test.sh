# A game recorded in the real window with random keys, played back: the
# replay in the window stands paused on the same picture as the recorded game
# did, and the shot tool renders that picture from the file too (everything
# but the frame-rate line, which counts real frames).
source "$(dirname "$0")/lib.sh"
SHOT="$BUILD_DIR/isoblocks-shot"
RECORDING="$WORK/game.txt"
# Everything but the frame-rate line at (10, 400).
regions=("0 0 640 395" "0 418 640 62" "200 395 440 23")
same_picture() {
  local region
  for region in "${regions[@]}"; do
    # shellcheck disable=SC2086
    "$python" "$PICTURE" same "$1" "$2" $region >/dev/null || return 1
  done
}

start_game --record "$RECORDING" --fps-limit 100
RANDOM=22
keys=(Up Down Left Right Alt_L space Up Right)
for _ in $(seq 15); do
  key=${keys[RANDOM % ${#keys[@]}]}
  press "$key" "0.$((RANDOM % 3 + 1))"
  sleep "0.0$((RANDOM % 9 + 1))"
done
press p
sleep 0.5
shot recorded_a
sleep 1.5
shot recorded
same_picture "$WORK/recorded_a.png" "$WORK/recorded.png" || fail "the recorded game did not stand paused"
xdotool keydown Escape
wait_for_exit 5 || fail "Esc did not end the recorded game"
xdotool keyup Escape 2>/dev/null || true
[ "$GAME_STATUS" -eq 0 ] || fail "the recorded game ended with $GAME_STATUS: $(cat "$WORK/game.log")"
head -n 2 "$RECORDING" | grep -q '^isoblocks-recording 1$' || fail "no recording header"
[ "$(tail -n 1 "$RECORDING")" = end ] || fail "the recording has no end line"
grep -q '+p' "$RECORDING" || fail "the pause is not in the recording"

# The replay, looked at until it shows the recorded picture: it stands there
# for as long as the recorded game stood paused.
start_game --replay "$RECORDING"
matched=
for i in $(seq 300); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  shot replay
  if same_picture "$WORK/recorded.png" "$WORK/replay.png"; then
    matched=yes
    break
  fi
  sleep 0.05
done
[ -n "$matched" ] || fail "the replay never showed the recorded picture"
# The replay ends by itself with the recorded Esc.
wait_for_exit 30 || fail "the replay did not end with the recording"
[ "$GAME_STATUS" -eq 0 ] || fail "the replay ended with $GAME_STATUS: $(cat "$WORK/game.log")"

"$SHOT" --replay "$RECORDING" --out "$WORK/headless.png" >/dev/null || fail "isoblocks-shot --replay failed"
same_picture "$WORK/recorded.png" "$WORK/headless.png" ||
  fail "the shot tool's last frame differs from the recorded game's"

# A recording cut short is refused with its line, before any window opens.
head -n 5 "$RECORDING" >"$WORK/cut.txt"
set +e
env -u DISPLAY "$GAME" --replay "$WORK/cut.txt" >"$WORK/cut.log" 2>&1
status=$?
set -e
[ "$status" -eq 1 ] || fail "a cut recording gave exit $status"
grep -q "cut.txt: line 6: the recording ends without" "$WORK/cut.log" || fail "cut recording: $(cat "$WORK/cut.log")"
echo "record and replay test passed"
