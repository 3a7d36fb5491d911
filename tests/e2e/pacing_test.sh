# The pacing given on the command line is kept: a run with --fps-limit 20 and
# one with --vsync each leave it in the settings, and the next run without
# options keeps to it, its game thread asleep most of the time (unpaced it
# draws without a pause); --fps-limit 0 is the unpaced loop again.
source "$(dirname "$0")/lib.sh"
SETTINGS="$XDG_CONFIG_HOME/isoblocks/settings.ini"

# expect_settings TEXT...: each "key = value" is a line of the file.
expect_settings() {
  local line
  for line in "$@"; do
    grep -qx "$line" "$SETTINGS" 2>/dev/null || fail "settings.ini does not say $line: $(cat "$SETTINGS" 2>/dev/null)"
  done
}
# expect_paced WHAT: the game's own thread used under a third of a core over a second.
expect_paced() {
  local stat="/proc/$GAME_PID/task/$GAME_PID/stat" before after percent
  before=$(awk '{ print $14 + $15 }' "$stat")
  sleep 1
  after=$(awk '{ print $14 + $15 }' "$stat")
  percent=$(((after - before) * 100 / $(getconf CLK_TCK)))
  [ "$percent" -lt 33 ] || fail "the game is not paced $1: its thread used $percent % of a core"
}

start_game --fps-limit 20
expect_paced "with --fps-limit 20"
quit_game "--fps-limit 20"
expect_settings "fps_limit = 20" "vsync = false"
start_game
expect_paced "after a restart with the kept fps_limit"
quit_game "kept fps_limit"

start_game --vsync
quit_game "--vsync"
expect_settings "fps_limit = 0" "vsync = true"
start_game
expect_paced "after a restart with the kept vsync"
quit_game "kept vsync"
expect_settings "fps_limit = 0" "vsync = true"

start_game --fps-limit 0
quit_game "--fps-limit 0"
expect_settings "fps_limit = 0" "vsync = false"
echo "pacing test passed"
