# P in the real window: the picture stands still, dimmed, with the pause line
# at its top over the list of controls, and two screenshots a second apart are
# the same; P again lets the game run on; Esc then ends it with exit code 0.
source "$(dirname "$0")/lib.sh"

start_game
expect_running "before the pause"
press p 0.3  # held well past a frame: a key acts once per press
expect_paused "while paused"
press p 0.3
expect_resumed "after the second P"

xdotool keydown Escape
wait_for_exit 3 || fail "Esc did not end the game"
[ "$GAME_STATUS" -eq 0 ] || fail "exit code $GAME_STATUS, expected 0"
echo "pause test passed"
