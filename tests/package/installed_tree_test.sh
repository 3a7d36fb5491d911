# The game installed with cmake --install under a scratch prefix runs from
# another working directory and finds its art in share/isoblocks/data; with
# the art moved away it says where it looked.
source "$(dirname "$0")/installed_lib.sh"

prefix=$WORK/prefix
cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null
[ ! -e "$prefix/games/data" ] || fail "the install put a data folder beside the executable"
check_installed_game "$prefix/games/isoblocks"

mv "$prefix/share/isoblocks/data" "$prefix/share/isoblocks/moved"
start_game
expected="Error loading sprites!
No data folder at $prefix/games/data/ or $prefix/games/../share/isoblocks/data/"
[ "$(cat "$WORK/game.log")" = "$expected" ] || fail "expected \"$expected\", the game printed: $(cat "$WORK/game.log")"
press space
wait_for_exit 3 || fail "a key press did not end the program"
[ "$GAME_STATUS" -eq 0 ] || fail "exit code $GAME_STATUS, expected 0"
echo "installed tree test passed"
