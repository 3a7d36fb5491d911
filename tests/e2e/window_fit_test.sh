# The window and the kept settings on a small screen (1024 x 768): a window
# kept at 2560 x 1440 on a larger one opens fully on this one, frame and all,
# and the file keeps the larger size; the window cannot be made smaller than
# the settings file takes, so shrinking it as far as it goes and starting
# again keeps mute.
X_SCREEN=1024x768
source "$(dirname "$0")/lib.sh"
SETTINGS="$XDG_CONFIG_HOME/isoblocks/settings.ini"
start_window_manager

# The window's frame, as the window manager gives it: left right top bottom.
frame_extents() {
  xprop -id "$WINDOW" _NET_FRAME_EXTENTS | sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p'
}

mkdir -p "$(dirname "$SETTINGS")"
printf '[sound]\nmute = true\n[window]\nwidth = 2560\nheight = 1440\n' >"$SETTINGS"
start_game
sleep 0.5  # the window manager has framed and placed the window
info=$(xwininfo -id "$WINDOW")
x=$(sed -n 's/.*Absolute upper-left X: *\(-*[0-9]*\)$/\1/p' <<<"$info")
y=$(sed -n 's/.*Absolute upper-left Y: *\(-*[0-9]*\)$/\1/p' <<<"$info")
width=$(sed -n 's/.*Width: *\([0-9]*\)$/\1/p' <<<"$info")
height=$(sed -n 's/.*Height: *\([0-9]*\)$/\1/p' <<<"$info")
read -r left right top bottom <<<"$(frame_extents)"
[ -n "$bottom" ] || fail "the window manager gave no frame: $(xprop -id "$WINDOW" _NET_FRAME_EXTENTS)"
[ "$top" -gt 0 ] || fail "the window has no title bar to check: frame $left $right $top $bottom"
[ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] &&
  [ $((x + width + right)) -le 1024 ] && [ $((y + height + bottom)) -le 768 ] ||
  fail "the framed window is not on the screen: client ${width}x$height at $x,$y, frame $left $right $top $bottom"
[ "$width" -ge 900 ] && [ "$height" -ge 600 ] || fail "the window was fitted smaller than needed: ${width}x$height"
quit_game "large kept size"
grep -qx 'width = 2560' "$SETTINGS" && grep -qx 'height = 1440' "$SETTINGS" ||
  fail "the fitted size replaced the kept one: $(cat "$SETTINGS")"

# Shrinking the window below what the file takes stops at the minimum; the
# size written is one the next start reads, so mute stays.
start_game
xdotool windowsize "$WINDOW" 90 60
for _ in $(seq 60); do
  grep -qx 'width = 100' "$SETTINGS" 2>/dev/null && break
  sleep 0.05
done
quit_game "shrunk"
grep -qx 'width = 100' "$SETTINGS" && grep -qx 'height = 100' "$SETTINGS" ||
  fail "the smallest window is not kept as 100 x 100: $(cat "$SETTINGS")"
start_game
expect_size 100 100
quit_game "after the shrink"
grep -qx 'mute = true' "$SETTINGS" || fail "mute was lost: $(cat "$SETTINGS")"
if grep -q 'settings' "$WORK/game.log"; then fail "the kept size was refused: $(cat "$WORK/game.log")"; fi
echo "window fit test passed"
