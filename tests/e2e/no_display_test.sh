# Without a display the game cannot open its window: it prints one line on
# standard error that names the cause and what to do, and ends with code 1
# within 2 s, whether DISPLAY is unset or names a display with no server, and
# whether or not SDL_VIDEODRIVER picks the X11 driver; and one naming no driver
# of this SDL is named as the fault.
source "$(dirname "$0")/lib.sh"

# A display number with no server behind it.
free=
for number in $(seq 99 -1 50); do
  if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then
    free=$number
    break
  fi
done
[ -n "$free" ] || fail "no free display number between 50 and 99"

# expect_no_window EXPECTED-TEXT ENV-ARGUMENTS...
expect_no_window() {
  local expected=$1
  shift
  local started ended status
  started=$(date +%s%N)
  set +e
  (cd "$WORK" && exec timeout 10 env -u WAYLAND_DISPLAY "$@" "$GAME") >"$WORK/out" 2>"$WORK/err"
  status=$?
  set -e
  ended=$(date +%s%N)
  local case="with $*"
  [ "$status" -eq 1 ] || fail "exit code $status $case, expected 1; stderr: $(cat "$WORK/err")"
  [ $(((ended - started) / 1000000)) -le 2000 ] ||
    fail "took $(((ended - started) / 1000000)) ms $case, expected at most 2 s"
  [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "expected one line on standard error $case: $(cat "$WORK/err")"
  grep -q "^isoblocks: cannot open a window: .*$expected.*; " "$WORK/err" ||
    fail "the line does not say '$expected' and what to do $case: $(cat "$WORK/err")"
  [ ! -s "$WORK/out" ] || fail "unexpected standard output $case: $(cat "$WORK/out")"
}

expect_no_window "DISPLAY is not set" -u DISPLAY -u SDL_VIDEODRIVER
expect_no_window "DISPLAY is not set" -u DISPLAY SDL_VIDEODRIVER=x11
expect_no_window "DISPLAY=:$free" -u SDL_VIDEODRIVER DISPLAY=":$free"
expect_no_window "DISPLAY=:$free" DISPLAY=":$free" SDL_VIDEODRIVER=x11
# A driver name this SDL does not have is named as the fault, display or not.
expect_no_window "SDL_VIDEODRIVER=bogus names no video driver" DISPLAY=":$free" SDL_VIDEODRIVER=bogus
echo "no display test passed"
