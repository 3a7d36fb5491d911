# Sound from the real game: with SDL's file-writing driver, turning, dropping
# and landing a block write non-silent samples; with a driver that does not
# exist, or the silent dummy one, the game says so at most in one line, starts
# and plays; left to the system's choice on a machine without a sound card,
# the game's own line is its only output. Every run ends with Esc and exit code 0.
source "$(dirname "$0")/lib.sh"
# Bright block colours between the two panels, sky and board: at the start of a
# game only the falling block has them. (The first frame's step spans the
# whole start-up, so on a busy machine the block may already be low.)
field() { "$python" "$PICTURE" blocks "$WORK/$1.png" 175 20 300 450; }

# The falling block moves right with the Right arrow.
expect_play() {
  # On a busy machine the first frame may come well after the window.
  for _ in $(seq 50); do
    shot "$1_a"
    read -r count_a centre_a _ < <(field "$1_a")
    [ "$count_a" -gt 100 ] && break
    sleep 0.1
  done
  [ "$count_a" -gt 100 ] || fail "no falling block ($1)"
  # A busy machine can keep a short press from the game: up to three tries.
  local moved=
  for _ in 1 2 3; do
    press Right 0.3
    sleep 0.4
    shot "$1_b"
    read -r _ centre_b _ < <(field "$1_b")
    if awk -v a="$centre_a" -v b="$centre_b" 'BEGIN { exit !(b - a > 4) }'; then
      moved=yes
      break
    fi
  done
  [ -n "$moved" ] || fail "Right did not move the block ($1: centre $centre_a -> $centre_b)"
}

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw"
start_game
grep -q "No sound" "$WORK/game.log" && fail "no sound with the file driver: $(cat "$WORK/game.log")"
press Alt_L 0.3
sleep 0.3
press space 0.3
sleep 1.5
quit_game "file driver"
samples=$("$python" -c '
import sys, array
raw = open(sys.argv[1], "rb").read()
data = array.array("h", raw[: len(raw) // 2 * 2])
print(sum(1 for v in data if v))' "$WORK/audio.raw")
[ "$samples" -gt 2000 ] || fail "the file driver got only $samples non-zero samples"
echo "file driver: $samples non-zero samples"

unset SDL_DISKAUDIOFILE
export SDL_AUDIODRIVER=no-such-driver
start_game
lines=$(grep -c "^No sound" "$WORK/game.log" || true)
[ "$lines" -eq 1 ] || fail "expected one line about the missing sound, got: $(cat "$WORK/game.log")"
expect_play "no device"
quit_game "no device"

export SDL_AUDIODRIVER=dummy
start_game
expect_play "dummy driver"
quit_game "dummy driver"

# The system's own choice of device. Without a sound card (the test machines
# have none) the game's own line is all the output there is: the sound
# library's error printer writes nothing. With a card, nothing at all.
unset SDL_AUDIODRIVER
start_game
quit_game "the system's device"
lines=$(wc -l <"$WORK/game.log")
if [ -e /proc/asound/cards ] && grep -q '^ *[0-9]' /proc/asound/cards; then
  [ "$lines" -le 1 ] || fail "more than one line of output with a sound card: $(cat "$WORK/game.log")"
else
  [ "$lines" -eq 1 ] || fail "expected one line without a sound card, got: $(cat "$WORK/game.log")"
fi
[ "$lines" -eq 0 ] || grep -qE '^No sound \(.+\): playing without sound$' "$WORK/game.log" ||
  fail "the line is not the game's own: $(cat "$WORK/game.log")"
echo "sound test passed"
