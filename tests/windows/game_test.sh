#!/usr/bin/env bash
# tests/windows/game_test.sh ZIP INSTALLER LINUX_BUILD
# The Windows game as a player gets it, under Wine (windows/wine) on an X
# server of each test's own. First from the zip, unpacked into a folder named
# in three scripts ("Spiele ünï 游戏"):
#   - its command line: --help and --version print and end with 0, a bad one
#     ends with 2 and the usage on standard error (lines end in CR LF, as
#     Windows programs write them);
#   - with no standard output at all, as when it is double-clicked, what it
#     prints lands in isoblocks.log in its settings folder;
#   - the window tests of the Linux game, unchanged, with this game in its
#     place (tests/e2e/lib.sh): the first frame equals the headless one in its
#     steady regions, the arrows, Alt and Space move, turn and drop the block,
#     the close button ends the game with 0 (play_test.sh); P pauses with the
#     picture standing still, Esc ends with 0 (pause_test.sh); mute and full
#     screen are kept in its settings file between runs (settings_test.sh).
# The .exe imports only Windows' own DLLs and carries its manifest and its
# version. Then from the installer: a silent install puts the game, its data,
# the uninstaller and a Start menu entry in the user's own folders (a 32-bit
# installer under a 64-bit Wine would exit 0 and install nothing, so the
# files are what is checked), the installed game plays (pause_test.sh), and
# a silent uninstall removes all of it.
# LINUX_BUILD is a build folder of the Linux game with the tools those tests
# use (isoblocks-shot for the headless frame, send_close for the close button).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
zip=$(realpath "$1")
installer=$(realpath "$2")
linux=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

folder="$work/Spiele ünï 游戏"
mkdir -p "$folder"
python3 -m zipfile -e "$zip" "$folder"
exe=$(echo "$folder"/isoblocks-*-win64/isoblocks.exe)
[ -f "$exe" ] || fail "no isoblocks.exe in $zip"

# One file: it needs no DLL but Windows' own (no compiler runtime, no SDL),
# and carries its manifest (DPI awareness, UTF-8, Windows 10 and 11).
system_dlls="ADVAPI32 GDI32 IMM32 KERNEL32 msvcrt ole32 OLEAUT32 SETUPAPI SHELL32 USER32 VERSION WINMM"
for dll in $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: \(.*\)\.dll$/\1/ip'); do
  case " $system_dlls " in
    *" $dll "*) ;;
    *) fail "isoblocks.exe needs $dll.dll, which is not Windows' own" ;;
  esac
done
for setting in PerMonitorV2 '<activeCodePage' '8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a'; do
  grep -aq -- "$setting" "$exe" || fail "no $setting in the manifest of isoblocks.exe"
done

# The game for the Linux tests: the .exe under Wine, keeping its settings
# where each test points XDG_CONFIG_HOME. Wine names the settings folder
# itself (%APPDATA% is the prefix's roaming folder), so that folder's
# isoblocks is made a link to the test's own.
export WINEPREFIX=${WINEPREFIX:-$root/build/wine}
"$root/windows/wine" cmd /c exit  # makes the prefix first, if needed
roaming="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming"
launcher="$work/isoblocks"
# write_launcher EXE: $launcher runs EXE. The tests name SDL's x11 driver;
# the Windows SDL has its own drivers only.
write_launcher() {
  cat >"$launcher" <<LAUNCHER
#!/usr/bin/env bash
unset SDL_VIDEODRIVER
if [ -n "\${XDG_CONFIG_HOME:-}" ]; then
  mkdir -p "\$XDG_CONFIG_HOME/isoblocks" "$roaming"
  rm -rf "$roaming/isoblocks"
  ln -s "\$XDG_CONFIG_HOME/isoblocks" "$roaming/isoblocks"
fi
exec "$root/windows/wine" "$1" "\$@"
LAUNCHER
  chmod +x "$launcher"
}
write_launcher "$exe"

# e2e NAME: tests/e2e/NAME_test.sh with the game of $launcher. Wine's
# processes of the prefix are ended first: they outlive a program by a few
# seconds, and those started for another display (or none) cannot open a
# window on this test's X server.
e2e() {
  local started=$SECONDS
  wineserver -k 2>/dev/null || true
  wineserver -w
  E2E_WINDOW_MANAGER=1 bash "$root/tests/e2e/$1_test.sh" "$launcher" "$linux/tests/e2e/send_close" \
    "$linux" || fail "$1 under Wine"
  echo "  ($((SECONDS - started)) s)"
}

# run ARGS...: sets STATUS, OUT and ERR (without the CRs).
run() {
  set +e
  "$launcher" "$@" >"$work/out" 2>"$work/err"
  STATUS=$?
  set -e
  OUT=$(tr -d '\r' <"$work/out")
  ERR=$(tr -d '\r' <"$work/err")
}
run --help
[ "$STATUS" -eq 0 ] || fail "--help: exit $STATUS"
echo "$OUT" | grep -q -- '--fps-limit' || fail "--help does not list --fps-limit: $OUT"
run --version
[ "$STATUS" -eq 0 ] || fail "--version: exit $STATUS"
echo "$OUT" | grep -Eqx 'isoblocks [0-9]+\.[0-9]+(\.[0-9]+)?' || fail "--version printed: $OUT"
# The version Windows shows in the file's properties is that version too.
resource=$(strings -el -n 3 "$exe" | grep -A1 -x ProductVersion | tail -n1)
[ "isoblocks $resource" = "$OUT" ] || fail "the version resource says $resource, --version $OUT"
for args in "--bogus" "--seed x"; do
  # shellcheck disable=SC2086
  run $args
  [ "$STATUS" -eq 2 ] || fail "$args: exit $STATUS, expected 2"
  [ -z "$OUT" ] || fail "$args wrote on standard output: $OUT"
  echo "$ERR" | grep -q '^Usage: isoblocks' || fail "$args: no usage on standard error: $ERR"
done
echo "command line: --help, --version and bad options as on Linux"

# No standard output or error, no console to attach to: Wine's start /unix
# starts a windowed program the way Explorer does.
mkdir -p "$work/config"
status=0
XDG_CONFIG_HOME="$work/config" "$launcher" --version >/dev/null  # links the folder
"$root/windows/wine" start /wait /unix "$exe" --bogus || status=$?
[ "$status" -eq 2 ] || fail "--bogus without standard output: exit $status, expected 2"
log="$work/config/isoblocks/isoblocks.log"
grep -q 'Usage: isoblocks' "$log" 2>/dev/null || fail "no usage in $log: $(cat "$log" 2>&1)"
"$root/windows/wine" start /wait /unix "$exe" --version
grep -qx $'isoblocks [0-9.]*\r' "$log" || fail "no version in $log: $(cat "$log")"
echo "output without a console: in $log"

for test in play pause settings; do
  e2e "$test"
done

# The installer, for this user only: nothing is asked, no rights beyond the user's.
programs="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/isoblocks"
menu="$roaming/Microsoft/Windows/Start Menu/Programs/isoblocks.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\isoblocks'
rm -rf "$programs"
"$root/windows/wine" "$installer" /S || fail "the installer ended with $?"
for file in isoblocks.exe Uninstall.exe README.md LICENSE.txt data/sprites/block.spr \
  data/fonts/chemrea_15.png data/sounds/drop.wav; do
  [ -f "$programs/$file" ] || fail "the installer did not install $file"
done
[ ! -e "$programs/data/icons" ] || fail "the icons were installed into the data folder"
[ -f "$menu" ] || fail "no Start menu entry"
"$root/windows/wine" reg query "$key" /v UninstallString >/dev/null 2>&1 ||
  fail "no entry in the installed programs"
echo "installed into $programs"
write_launcher "$programs/isoblocks.exe"
e2e pause

# The uninstaller goes on in a copy of its own (so that it can remove itself)
# and returns at once: what it removes is waited for.
"$root/windows/wine" "$programs/Uninstall.exe" /S || fail "the uninstaller ended with $?"
for _ in $(seq 100); do
  [ -e "$programs" ] || [ -e "$menu" ] || break
  sleep 0.1
done
[ ! -e "$programs" ] || fail "left after uninstalling: $(find "$programs")"
[ ! -e "$menu" ] || fail "the Start menu entry was left"
if "$root/windows/wine" reg query "$key" >/dev/null 2>&1; then fail "the uninstall entry was left"; fi
echo "uninstalled"
echo "windows game test passed"
