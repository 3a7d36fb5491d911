# P in the real window: the picture stands still, dimmed, with the pause line
# in its middle, and two screenshots a second apart are the same; P again lets
# the game run on; Esc then ends it with exit code 0.
source "$(dirname "$0")/lib.sh"

start_game
shot running_a
sleep 0.5
shot running_b
same running_a running_b && fail "the game does not run before the pause"

press p 0.3  # held well past a frame: a key acts once per press
sleep 0.3
shot paused_a
sleep 1
shot paused_b
same paused_a paused_b || fail "the picture changed while paused"
read -r before < <(middle_text running_b)
read -r paused < <(middle_text paused_b)
[ "$paused" -gt $((before + 60)) ] || fail "no pause line in the middle ($before -> $paused light pixels)"

press p 0.3
sleep 0.3
shot resumed_a
sleep 0.5
shot resumed_b
same resumed_a resumed_b && fail "the game does not run again after the second P"
read -r resumed < <(middle_text resumed_b)
[ "$resumed" -lt $((paused - 60)) ] || fail "the pause line stayed after resuming"

xdotool keydown Escape
wait_for_exit 3 || fail "Esc did not end the game"
[ "$GAME_STATUS" -eq 0 ] || fail "exit code $GAME_STATUS, expected 0"
echo "pause test passed"
