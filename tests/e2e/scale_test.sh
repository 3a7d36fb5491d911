# The resized window shows the 640 x 480 picture scaled to fit with its aspect
# kept and black bars: at 1280 x 960 (a whole-number scale) exactly the headless
# first frame doubled pixel for pixel, at 1000 x 700 the headless frame scaled
# smoothly to 933 x 700 between two bars of 33 and 34 columns.
source "$(dirname "$0")/lib.sh"
SHOT="$BUILD_DIR/isoblocks-shot"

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

mean() { "$python" "$PICTURE" mean "$@"; }

start_game
"$SHOT" --seed 1 --frames 1 --out "$WORK/headless.png" >/dev/null || fail "isoblocks-shot failed"

# Whole-number scale: nearest-pixel doubling, no bars, exact. The window goes
# to the screen's corner first so that all of it stays on the screen.
xdotool windowmove "$WINDOW" 0 0
xdotool windowsize "$WINDOW" 1280 960
expect_size 1280 960
import -window "$WINDOW" "$WORK/1280x960.png"
convert "$WORK/headless.png" -filter point -resize 200% "$WORK/expected-1280x960.png"
compare "$WORK/1280x960.png" "$WORK/expected-1280x960.png" 2 0 0

# Other sizes: smooth scaling to the largest picture that fits, centred. The
# window and ImageMagick both filter bilinearly and differ only in rounding
# (about 0.2 on average here); the tolerance of 0.75 still fails a picture
# scaled with nearest pixels (1 to 7) or placed one pixel off (0.9 to 10).
xdotool windowsize "$WINDOW" 1000 700
expect_size 1000 700
import -window "$WINDOW" "$WORK/1000x700.png"
convert "$WORK/headless.png" -filter triangle -resize '933x700!' \
  -background black -gravity northwest -extent 1000x700-33+0 "$WORK/expected-1000x700.png"
compare "$WORK/1000x700.png" "$WORK/expected-1000x700.png" "$(awk 'BEGIN { print 700 / 480 }')" 33 0.75
for bar in "0 0 33 700" "966 0 34 700"; do
  # shellcheck disable=SC2086
  level=$(mean "$WORK/1000x700.png" $bar)
  awk -v m="$level" 'BEGIN { exit !(m == 0) }' || fail "the bar at $bar is not black (mean $level)"
done
level=$(mean "$WORK/1000x700.png" 33 0 933 700)
awk -v m="$level" 'BEGIN { exit !(m > 20) }' || fail "no picture between the bars (mean $level)"

xdotool key Escape
wait_for_exit 3 || fail "Esc did not end the game"
[ "$GAME_STATUS" -eq 0 ] || fail "exit code $GAME_STATUS, expected 0"
echo "scale test passed"
