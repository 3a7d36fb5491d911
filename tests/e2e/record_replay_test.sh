# A game recorded in the real window with random keys, played back: the
# replay in the window stands paused on the same picture as the recorded game
# did, and the shot tool renders that picture from the file too (everything
# but the frame-rate line, which counts real frames). Then the recording's
# loose ends: its pace and size, SIGTERM and SIGKILL, a long recorded pause,
# and a file that cannot be written.
source "$(dirname "$0")/lib.sh"
SHOT="$BUILD_DIR/isoblocks-shot"
RECORDING="$WORK/game.txt"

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
same_but_frame_rate "$WORK/recorded_a.png" "$WORK/recorded.png" || fail "the recorded game did not stand paused"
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
# P on the keyboard holds the replay (the recording's own P aside), with the
# pause line, and lets it go on.
sleep 0.5
shot replaying
press p
sleep 0.3
shot held_a
sleep 1
shot held_b
same_but_frame_rate "$WORK/held_a.png" "$WORK/held_b.png" || fail "P did not hold the replay"
read -r before < <(middle_text replaying)
read -r held < <(middle_text held_b)
[ "$held" -gt $((before + 60)) ] || fail "no pause line on the held replay ($before -> $held light pixels)"
press p
await_picture same_but_frame_rate "$WORK/recorded.png" 300 ||
  fail "the replay never showed the recorded picture"
# The replay ends by itself with the recorded Esc.
wait_for_exit 30 || fail "the replay did not end with the recording"
[ "$GAME_STATUS" -eq 0 ] || fail "the replay ended with $GAME_STATUS: $(cat "$WORK/game.log")"

"$SHOT" --replay "$RECORDING" --out "$WORK/headless.png" >/dev/null || fail "isoblocks-shot --replay failed"
same_but_frame_rate "$WORK/recorded.png" "$WORK/headless.png" ||
  fail "the shot tool's last frame differs from the recorded game's"

# A recorded game keeps a pace (120 frames a second without --fps-limit), so
# its file grows by a few hundred bytes a second, not megabytes.
start_game --record "$WORK/paced.txt"
sleep 3
kill -TERM "$GAME_PID"  # ends the game as Esc does: the recording gets its end
wait_for_exit 5 || fail "SIGTERM did not end the game"
[ "$GAME_STATUS" -eq 0 ] || fail "SIGTERM: exit code $GAME_STATUS: $(cat "$WORK/game.log")"
[ "$(tail -n 1 "$WORK/paced.txt")" = end ] || fail "after SIGTERM the recording has no end line"
frames=$(grep -c '^f ' "$WORK/paced.txt")
bytes=$(stat -c %s "$WORK/paced.txt")
[ "$frames" -ge 240 ] && [ "$frames" -le 600 ] || fail "$frames frames recorded in 3 s and the start, expected about 400"
[ "$bytes" -le 5000 ] || fail "3 s of play took $bytes bytes"

# Killed outright, the game leaves its recording flushed up to the last
# second or so, without its end: it replays to its last whole line, saying so.
start_game --record "$WORK/killed.txt"
press Left 0.3
sleep 2.5
kill -KILL "$GAME_PID"
wait_for_exit 5 || fail "SIGKILL did not end the game"
[ "$(tail -n 1 "$WORK/killed.txt")" != end ] || fail "the killed game's recording has its end line"
[ "$(grep -c '^f ' "$WORK/killed.txt")" -ge 120 ] || fail "the killed game lost more than a second of its recording"
"$SHOT" --replay "$WORK/killed.txt" --out "$WORK/killed.png" 2>"$WORK/killed.log" >/dev/null ||
  fail "the killed game's recording did not replay: $(cat "$WORK/killed.log")"
grep -q "killed.txt: cut short after line [0-9]* (no \"end\" line); it plays back to there" \
  "$WORK/killed.log" || fail "the cut recording was not named as such: $(cat "$WORK/killed.log")"

# A minute of pause more in the recording costs the shot tool no time: its
# replay does not wait for the recorded looks.
awk '{ print } /^f .*\+p/ && !done { for (i = 0; i < 6000; i++) print "k"; done = 1 }' \
  "$RECORDING" >"$WORK/long-pause.txt"
started=$SECONDS
"$SHOT" --replay "$WORK/long-pause.txt" --out "$WORK/long-pause.png" >/dev/null ||
  fail "isoblocks-shot --replay of the long pause failed"
[ $((SECONDS - started)) -le 5 ] || fail "a minute of recorded pause took $((SECONDS - started)) s to replay"
same_but_frame_rate "$WORK/headless.png" "$WORK/long-pause.png" || fail "the longer pause changed the game"

# A recording that cannot be written is reported when it fails, within a
# second or so; the game goes on and ends with 1.
GAME_ERRORS="$WORK/full.err" start_game --record /dev/full
for _ in $(seq 60); do
  grep -q 'cannot write the recording /dev/full' "$WORK/full.err" && break
  sleep 0.05
done
grep -q 'cannot write the recording /dev/full' "$WORK/full.err" ||
  fail "the failed write was not reported while the game ran: $(cat "$WORK/full.err")"
xdotool keydown Escape
wait_for_exit 5 || fail "Esc did not end the game recording into /dev/full"
xdotool keyup Escape 2>/dev/null || true
[ "$GAME_STATUS" -eq 1 ] || fail "recording into /dev/full ended with $GAME_STATUS, expected 1"
[ "$(grep -c 'recording' "$WORK/full.err")" -eq 1 ] || fail "more than one line: $(cat "$WORK/full.err")"
echo "record and replay test passed"
