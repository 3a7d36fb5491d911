# The command line of the real binary: --help and --version print and end with
# 0, a bad command line prints the usage on standard error and ends with 2,
# and none of them opens a window (DISPLAY is unset: a window attempt would
# end with 1 and a "cannot open a window" line).
source "$(dirname "$0")/lib.sh"

# run ARGS...: sets STATUS, OUT and ERR.
run() {
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$GAME" "$@" >"$WORK/out" 2>"$WORK/err"
  STATUS=$?
  set -e
  OUT=$(cat "$WORK/out")
  ERR=$(cat "$WORK/err")
}

run --help
[ "$STATUS" -eq 0 ] || fail "--help: exit $STATUS"
grep -q -- '--fps-limit' <<<"$OUT" || fail "--help does not list --fps-limit: $OUT"
grep -q 'Space' <<<"$OUT" || fail "--help does not give the controls: $OUT"
[ -z "$ERR" ] || fail "--help wrote on standard error: $ERR"

run --version
[ "$STATUS" -eq 0 ] || fail "--version: exit $STATUS"
grep -Eqx 'isoblocks [0-9]+\.[0-9]+(\.[0-9]+)?' <<<"$OUT" || fail "--version printed: $OUT"

for args in "--bogus" "--seed x" "--fps-limit -1" "--fullscreen --window" "--replay $WORK/none.txt"; do
  # shellcheck disable=SC2086
  run $args
  [ "$STATUS" -eq 2 ] || fail "$args: exit $STATUS, expected 2"
  [ -z "$OUT" ] || fail "$args wrote on standard output: $OUT"
  grep -q '^Usage: isoblocks' <<<"$ERR" || fail "$args: no usage on standard error: $ERR"
  if grep -q 'cannot open a window' <<<"$ERR"; then fail "$args tried to open a window"; fi
done
echo "command line test passed"
