# Shared steps of the end-to-end tests: an X server of the test's own, the
# game, its window, keys, and stopping all of it whatever happens. Each test
# starts everything it needs (the window manager only where it asks for one)
# and leaves nothing running, so no test sees what another left behind and
# their order does not matter.
set -euo pipefail

GAME=$1
SEND_CLOSE=$2
BUILD_DIR=$3
WORK=$(mktemp -d)
# The game keeps its settings under here, never in the tester's own folder;
# each test starts from none. The window manager's and libraries' caches stay
# with the test too, so tests running side by side share nothing.
export XDG_CONFIG_HOME="$WORK/config" XDG_CACHE_HOME="$WORK/cache"
GAME_PID=
WM_PID=
XVFB_PID=
PICTURE="$(dirname "${BASH_SOURCE[0]}")/picture.py"
python=/usr/bin/python3

# shot NAME: the window's picture now, as $WORK/NAME.png. xwd takes it at once;
# turning it into PNG afterwards may take its time on a busy machine without
# the game moving on between two pictures.
shot() {
  xwd -silent -id "$WINDOW" >"$WORK/$1.xwd"
  convert "xwd:$WORK/$1.xwd" "$WORK/$1.png"
}
# The parts of the first frame that depend neither on the random block nor on
# the frame rate (x y w h on the 640 x 480 page): the high-score panel, the
# fall-speed and entry-interval lines, and the board's left and right corners
# with the background around them, the left one above the frame-rate line
# (y 400), which changes after the first second.
STEADY_REGIONS=("480 10 160 170" "0 415 220 50" "0 180 140 210" "500 200 140 280")

# same_as_headless SHOT HEADLESS: fails naming the first steady region in
# which the two 640 x 480 pictures differ, and by how many pixels.
same_as_headless() {
  local region differing
  for region in "${STEADY_REGIONS[@]}"; do
    # shellcheck disable=SC2086
    if ! differing=$("$python" "$PICTURE" same "$1" "$2" $region); then
      fail "the window differs from the headless frame in $region: $differing pixels"
    fi
  done
}

# same A B: the whole 640 x 480 shots $WORK/A.png and $WORK/B.png are alike.
same() { "$python" "$PICTURE" same "$WORK/$1.png" "$WORK/$2.png" 0 0 640 480 >/dev/null; }
# Light text pixels in the middle of the window's top, where the pause line
# goes (in the sky between the two panels, where a falling block, dimmed
# while paused, is never light grey).
middle_text() { "$python" "$PICTURE" light "$WORK/$1.png" 262 12 116 18; }

# same_but_frame_rate A B: the 640 x 480 pictures A and B are alike everywhere
# but on the frame-rate line at (10, 400), which counts real frames.
same_but_frame_rate() {
  local region
  for region in "0 0 640 395" "0 418 640 62" "200 395 440 23"; do
    # shellcheck disable=SC2086
    "$python" "$PICTURE" same "$1" "$2" $region >/dev/null || return 1
  done
}

# await_picture COMPARE EXPECTED TRIES: shoots the window (shot replay) every
# 50 ms while the game runs, until COMPARE EXPECTED $WORK/replay.png holds;
# false when the game ended or TRIES shots went by first.
await_picture() {
  local _
  for _ in $(seq "$3"); do
    kill -0 "$GAME_PID" 2>/dev/null || return 1
    shot replay
    "$1" "$2" "$WORK/replay.png" && return 0
    sleep 0.05
  done
  return 1
}

# compare SHOT EXPECTED SCALE OFFSET_X TOLERANCE: each region, mapped into the
# window and shrunk by two window pixels on every side (smooth scaling mixes in
# the pixels just outside), must differ from the expected picture by at most
# TOLERANCE on average per colour channel (0-255).
compare() {
  local region x y w h
  for region in "${STEADY_REGIONS[@]}"; do
    read -r x y w h <<<"$region"
    read -r x y w h < <(awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v s="$3" -v o="$4" \
      'BEGIN { printf "%d %d %d %d\n", o + x * s + 2, y * s + 2, w * s - 4, h * s - 4 }')
    difference=$("$python" "$PICTURE" difference "$1" "$2" "$x" "$y" "$w" "$h")
    awk -v d="$difference" -v t="$5" 'BEGIN { exit !(d <= t) }' ||
      fail "$(basename "$1"): region $region differs by $difference on average (tolerance $5)"
  done
}

# expect_running WHAT: the game runs (two shots half a second apart differ);
# the shots are running_a and running_b. Fails with "the game does not run WHAT".
expect_running() {
  shot running_a
  sleep 0.5
  shot running_b
  same running_a running_b && fail "the game does not run $1"
  return 0
}

# expect_paused WHAT: after a short wait the picture stands still for a second
# (shots paused_a and paused_b) with the pause line at its top, compared
# with running_b. Sets PAUSED_TEXT to the light pixels counted there.
expect_paused() {
  local before
  sleep 0.3
  shot paused_a
  sleep 1
  shot paused_b
  same paused_a paused_b || fail "the picture changed $1"
  read -r before < <(middle_text running_b)
  read -r PAUSED_TEXT < <(middle_text paused_b)
  [ "$PAUSED_TEXT" -gt $((before + 60)) ] ||
    fail "no pause line at the top ($before -> $PAUSED_TEXT light pixels)"
}

# expect_resumed WHAT: after a short wait the game runs again (shots resumed_a
# and resumed_b) and the pause line of expect_paused has gone.
expect_resumed() {
  local resumed
  sleep 0.3
  shot resumed_a
  sleep 0.5
  shot resumed_b
  same resumed_a resumed_b && fail "the game does not run again $1"
  read -r resumed < <(middle_text resumed_b)
  [ "$resumed" -lt $((PAUSED_TEXT - 60)) ] || fail "the pause line stayed $1"
}

# Bright block colours in the sky above the board, where the new block sinks.
sky() { "$python" "$PICTURE" blocks "$WORK/$1.png" 150 20 300 175; }
# Bright block colours on the board.
board() { "$python" "$PICTURE" blocks "$WORK/$1.png" 60 200 520 270; }

# Drops block after block onto the middle of the board until one comes down on
# occupied cells: the game then shows its message and the picture stands still
# ($WORK/wait_b.png is the last one). Fails after twenty drops.
drop_until_game_over() {
  for _ in $(seq 20); do
    press space
    sleep 1.3
    shot wait_a
    sleep 0.5
    shot wait_b
    if "$python" "$PICTURE" same "$WORK/wait_a.png" "$WORK/wait_b.png" 0 0 640 480 >/dev/null; then
      return 0
    fi
  done
  fail "no game over after twenty drops onto the middle of the board"
}

# start_at_game_over: starts the game on a recording that reaches the
# game-over message at once (playing to it takes a block sinking for 14 s):
# with seed 1, the first block is dropped in the first frame and lands in the
# second; the second block comes down on it in a third frame of 20 s. A
# replay keeps the recorded pace by sleeping out each frame's length after
# the frame that follows it, so the message comes at once. Then about a
# minute of polls at the message, after which the end of the recording ends
# the game as Esc does. Waits until the window shows the message
# ($WORK/game_over.png); fails after 10 s.
start_at_game_over() {
  {
    printf 'isoblocks-recording 1\nseed 1\nf 1 +space\nf 1000000 -space\nf 20000000\n'
    awk 'BEGIN { for (i = 0; i < 6000; i++) print "k" }'
    echo end
  } >"$WORK/game_over.txt"
  start_game --replay "$WORK/game_over.txt"
  local text=0
  for _ in $(seq 50); do
    shot game_over
    read -r text < <(message_line game_over)
    [ "$text" -gt 60 ] && return 0
    sleep 0.2
  done
  fail "the recording did not reach the game-over message ($text light pixels at (250, 270))"
}

# Light pixels of the game-over message's first line (at (250, 270)) and of
# its second line below it.
message_line() { "$python" "$PICTURE" light "$WORK/$1.png" 250 270 170 16; }
second_message_line() { "$python" "$PICTURE" light "$WORK/$1.png" 250 288 150 16; }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# stop PID: ends a process this test started, if it still runs.
stop() {
  if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}

stop_everything() {
  stop "$GAME_PID"
  stop "$WM_PID"
  stop "$XVFB_PID"
  rm -rf "$WORK"
}
trap stop_everything EXIT

# Starts an X server of this test's own on a free display (-noreset: it keeps
# its state when the last client, such as an xdotool call, disconnects) and
# points DISPLAY at it. Stopped when the test ends. Its screen is 1920 x 1080
# unless the test set X_SCREEN (WIDTHxHEIGHT) before sourcing this file.
start_x_server() {
  rm -f "$WORK/display"
  Xvfb -displayfd 3 -screen 0 "${X_SCREEN:-1920x1080}x24" -nolisten tcp -noreset \
    3>"$WORK/display" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 200); do
    [ -s "$WORK/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    sleep 0.05
  done
  [ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$(head -n1 "$WORK/display")"
}
start_x_server
export SDL_VIDEODRIVER=x11

# Starts a window manager for this test: full screen is a request to it, and
# without one nothing answers. Stopped with the game when the test ends.
# Does nothing when one runs already.
start_window_manager() {
  [ -z "$WM_PID" ] || return 0
  openbox --sm-disable >"$WORK/wm.log" 2>&1 &
  WM_PID=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  fail "the window manager did not start: $(cat "$WORK/wm.log")"
}
# A game that needs one in every test sets E2E_WINDOW_MANAGER=1: the Windows
# build under Wine, which before it ends waits for the withdrawn window's
# state, a second or two without a window manager to answer
# (tests/windows/game_test.sh).
[ -z "${E2E_WINDOW_MANAGER:-}" ] || start_window_manager

# Starts the game (with the arguments given) from another working directory
# and waits for its window. Its output goes to $WORK/game.log, standard error
# too unless GAME_ERRORS names a file of its own.
start_game() {
  # A test that ended the game with Esc left the key down in the server
  # (no key-up is sent to a window that is gone); release it first.
  xdotool keyup Escape 2>/dev/null || true
  if [ -n "${GAME_ERRORS:-}" ]; then
    (cd "$WORK" && exec "$GAME" "$@") >"$WORK/game.log" 2>"$GAME_ERRORS" &
  else
    (cd "$WORK" && exec "$GAME" "$@") >"$WORK/game.log" 2>&1 &
  fi
  GAME_PID=$!
  WINDOW=
  for _ in $(seq 100); do
    WINDOW=$(xdotool search --onlyvisible --name '^isoblocks$' 2>/dev/null | head -n1 || true)
    [ -n "$WINDOW" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before showing its window: $(cat "$WORK/game.log")"
    sleep 0.1
  done
  [ -n "$WINDOW" ] || fail "no window named isoblocks appeared"
  # The first frames reach the window: it shows more than black (a loaded
  # machine may take seconds), then a moment more for the frames after it.
  local brightest=0
  for _ in $(seq 50); do
    brightest=$(import -window "$WINDOW" -format '%[fx:maxima]' info: 2>/dev/null || echo 0)
    awk -v b="$brightest" 'BEGIN { exit !(b > 0) }' && break
    sleep 0.1
  done
  sleep 0.5
}

# Holds a key long enough for the 10 ms key polling to see it.
press() {
  xdotool keydown "$1"
  sleep "${2:-0.08}"
  xdotool keyup "$1"
}

# Waits up to 3 s for the window's client area to become $1 x $2.
expect_size() {
  local info=
  for _ in $(seq 60); do
    info=$(xwininfo -id "$WINDOW")
    if grep -q "Width: $1\$" <<<"$info" && grep -q "Height: $2\$" <<<"$info"; then
      sleep 0.3  # the Presenter shows the picture at the new size
      return 0
    fi
    sleep 0.05
  done
  fail "the window is not $1 x $2: $info"
}

# Ends the game with Esc and expects it to exit with 0 within 5 s ($1 names
# the case in the failure).
quit_game() {
  xdotool keydown Escape
  wait_for_exit 5 || fail "Esc did not end the game ($1)"
  xdotool keyup Escape 2>/dev/null || true
  [ "$GAME_STATUS" -eq 0 ] || fail "exit code $GAME_STATUS ($1): $(cat "$WORK/game.log")"
}

# Waits up to $1 seconds for the game to end; sets GAME_STATUS.
wait_for_exit() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$GAME_PID" 2>/dev/null; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.05
  done
  set +e
  wait "$GAME_PID"
  GAME_STATUS=$?
  set -e
  GAME_PID=
  return 0
}
