# Settings kept between runs: mute and full screen set in one run are in
# effect in the next (M and F11 there turn them off again); --window wins over
# the kept full screen without changing the file; a damaged settings file
# gives the defaults and one line saying so.
source "$(dirname "$0")/lib.sh"
SETTINGS="$XDG_CONFIG_HOME/isoblocks/settings.ini"
start_window_manager

# expect_setting KEY VALUE: the file says so within 2 s.
expect_setting() {
  for _ in $(seq 40); do
    grep -qx "$1 = $2" "$SETTINGS" 2>/dev/null && return 0
    sleep 0.05
  done
  fail "settings.ini does not say $1 = $2: $(cat "$SETTINGS" 2>/dev/null)"
}

start_game
expect_size 640 480
[ ! -e "$SETTINGS" ] || fail "the game wrote settings before anything changed"
press m
press F11
expect_size 1920 1080
expect_setting mute true
expect_setting fullscreen true
quit_game "first run"

# The second run starts full screen and muted: M now unmutes, F11 leaves full screen.
start_game
expect_size 1920 1080
press m
expect_setting mute false
press F11
expect_size 640 480
expect_setting fullscreen false
quit_game "second run"

# --window wins over the file for this run only.
printf '[sound]\nmute = true\n[window]\nfullscreen = true\nwidth = 800\nheight = 600\n' >"$SETTINGS"
cp "$SETTINGS" "$WORK/before.ini"
start_game --window
expect_size 800 600
quit_game "--window"
cmp -s "$SETTINGS" "$WORK/before.ini" || fail "--window changed the file: $(cat "$SETTINGS")"

# A damaged file: the defaults, and one line that says so.
printf '[window]\nwidth = wide\n' >"$SETTINGS"
start_game
expect_size 640 480
quit_game "damaged file"
lines=$(grep -c 'settings' "$WORK/game.log" || true)
[ "$lines" -eq 1 ] || fail "expected one line about the settings, got: $(cat "$WORK/game.log")"
grep -q 'line 2' "$WORK/game.log" || fail "the line does not name the bad line: $(cat "$WORK/game.log")"
echo "settings test passed"
