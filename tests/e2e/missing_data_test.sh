# Start-up without the game's art: the window shows "Error loading sprites!"
# and the folders looked in, the program waits for a key (or a close
# request), and then ends with code 0.
source "$(dirname "$0")/lib.sh"

# A copy of the game with no data folder beside it.
mkdir -p "$WORK/bare"
cp "$GAME" "$WORK/bare/isoblocks"
GAME="$WORK/bare/isoblocks"

start_game
# One message and nothing else (no line per missing sound before it): the
# game's own line, then where it looked for its art.
expected="Error loading sprites!
No data folder at $WORK/bare/data/ or $WORK/bare/../share/isoblocks/data/"
[ "$(cat "$WORK/game.log")" = "$expected" ] || fail "expected \"$expected\", the game printed: $(cat "$WORK/game.log")"
import -window "$WINDOW" "$WORK/shot.png"
# The console line is white text on black at the top-left of the window.
white=$(convert "$WORK/shot.png" -crop 200x8+0+0 -format '%[fx:mean]' info:)
awk -v m="$white" 'BEGIN { exit !(m > 0.05) }' || fail "no console text in the window (mean $white)"
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "the program ended without waiting for a key"
press space
wait_for_exit 3 || fail "a key press did not end the program"
[ "$GAME_STATUS" -eq 0 ] || fail "exit code $GAME_STATUS, expected 0"

# A close request in the same wait is the key press that ends it.
start_game
sleep 0.5
kill -0 "$GAME_PID" 2>/dev/null || fail "the program ended without waiting for a key"
"$SEND_CLOSE" "$WINDOW" || fail "could not send a close request"
wait_for_exit 3 || fail "a close request did not end the key wait"
[ "$GAME_STATUS" -eq 0 ] || fail "exit code $GAME_STATUS after a close request, expected 0"
echo "missing data test passed"
