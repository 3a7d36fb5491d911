# How the picture reaches the window: under Xvfb, which offers no direct
# rendering, GL could only draw on the processor, so the game presents
# through its window's surface and never loads a GL driver. The picture is the
# headless frame at 1:1 and, pixel for pixel doubled, at 2x, as it is through
# the renderer when ISOBLOCKS_PRESENT=renderer forces that way.
source "$(dirname "$0")/lib.sh"
SHOT="$BUILD_DIR/isoblocks-shot"
"$SHOT" --seed 1 --frames 1 --out "$WORK/headless.png" >/dev/null || fail "isoblocks-shot failed"
convert "$WORK/headless.png" -filter point -resize 200% "$WORK/headless-2x.png"

# The GL libraries and drivers mapped into the game, one a line.
gl_mapped() { grep -oE '[^/ ]*(libGLX|_dri\.so|libLLVM)[^/ ]*$' "/proc/$GAME_PID/maps" | sort -u || true; }

# check_pictures WAY: the window at 640 x 480 and at 1280 x 960 against the headless frame.
check_pictures() {
  shot "$1-1x"
  same_as_headless "$WORK/$1-1x.png" "$WORK/headless.png"
  xdotool windowmove "$WINDOW" 0 0  # all of the larger window stays on the screen
  xdotool windowsize "$WINDOW" 1280 960
  expect_size 1280 960
  shot "$1-2x"
  compare "$WORK/$1-2x.png" "$WORK/headless-2x.png" 2 0 0
  quit_game "$1"
}

start_game
expect_size 640 480
[ -z "$(gl_mapped)" ] || fail "the game loaded GL under Xvfb: $(gl_mapped | tr '\n' ' ')"
check_pictures surface

export ISOBLOCKS_PRESENT=renderer
rm -f "$XDG_CONFIG_HOME/isoblocks/settings.ini"  # the first run kept its 1280 x 960
start_game
expect_size 640 480
[ -n "$(gl_mapped)" ] || fail "ISOBLOCKS_PRESENT=renderer presented without GL"
check_pictures renderer
echo "present way test passed"
