# isoblocks-shot refuses bad numbers (every one plain decimal), bad board rows and a picture path it
# cannot write with exit status 1 and a message that names the fault (and,
# in a file, its line), and never removes what was at the picture path.
# Arguments: the isoblocks-shot binary.
set -euo pipefail
SHOT=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rows() { for _ in $(seq "$1"); do echo "....................."; done; }
rows 20 >"$WORK/long-row.txt"
echo "......................" >>"$WORK/long-row.txt"
{ rows 21; echo "Fallspeed +5"; } >"$WORK/plus-speed.txt"
printf '1 up down\n99999999999999999999 up up\n' >"$WORK/huge-frame.txt"
mkdir "$WORK/taken.png"

# name | arguments (one per line) | text the message must hold
cases=(
  "frame length with a leading +|--frame-ms
+5|not a number"
  "frame length with a leading blank|--frame-ms
 5|not a number"
  "frame length with trailing junk|--frame-ms
5ms|not a number"
  "endless frame length|--frame-ms
inf|not a number"
  "frame length past a double|--frame-ms
1e999|out of range"
  "seed in hexadecimal|--seed
0x10|\"0x10\" is not a number"
  "seed past 32 bits|--seed
4294967296|\"4294967296\" is out of range 0..4294967295"
  "no frames|--frames
0|\"0\" is out of range"
  "key event frame with a leading +|--key
+3:up:down|expected FRAME:KEY:down|up"
  "board row one cell long|--board
$WORK/long-row.txt|long-row.txt:21: expected 21 lines of 21 cells"
  "speed with a leading +|--board
$WORK/plus-speed.txt|plus-speed.txt:22: expected"
  "key script frame past a long|--keys
$WORK/huge-frame.txt|huge-frame.txt:2: expected"
  "picture path that is a folder|--frames
1
--out
$WORK/taken.png|cannot write $WORK/taken.png"
)
for case in "${cases[@]}"; do
  name=${case%%|*}
  rest=${case#*|}
  text=${rest##*|}
  mapfile -t arguments <<<"${rest%|*}"
  set +e
  output=$(cd "$WORK" && "$SHOT" "${arguments[@]}" 2>&1)
  status=$?
  set -e
  [ "$status" -eq 1 ] || fail "$name: exit status $status, expected 1: $output"
  grep -qF -- "$text" <<<"$output" || fail "$name: the message lacks \"$text\": $output"
done
[ -d "$WORK/taken.png" ] || fail "the folder at the picture path was removed"
echo "isoblocks-shot refusals test passed"
