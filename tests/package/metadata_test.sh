# The installed tree's metadata passes the validators the distributions use:
# the desktop entry, the AppStream metadata (alone and together with the
# desktop entry and icons it names), and the manual page renders without a
# single warning. Also checks that every icon size is installed.
#   metadata_test.sh BUILD_DIR
set -euo pipefail
BUILD_DIR=$1
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$BUILD_DIR" --prefix "$ROOT" >/dev/null
share=$ROOT/share

desktop-file-validate "$share/applications/isoblocks.desktop" || fail "desktop-file-validate"
metainfo=("$share"/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "not exactly one metainfo file: ${metainfo[*]}"
appstreamcli validate --no-net "${metainfo[0]}" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$ROOT" || fail "appstreamcli validate-tree"

for size in 16 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/isoblocks.png
  file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "$icon is not a $size x $size PNG"
done
[ -f "$share/icons/hicolor/scalable/apps/isoblocks.svg" ] || fail "no scalable icon"
[ ! -e "$share/isoblocks/data/icons" ] || fail "the icons were installed into the game's data folder"
[ "$(ls "$share/icons")" = hicolor ] || fail "share/icons holds more than the hicolor theme: $(ls "$share/icons")"

page=$share/man/man6/isoblocks.6.gz
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -l -E UTF-8 "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
warnings=$(zcat "$page" | groff -ww -man -z 2>&1)
[ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"

for doc in README.md copyright changelog.gz; do
  [ -f "$share/doc/isoblocks/$doc" ] || fail "no $doc under share/doc/isoblocks"
done
echo "metadata test passed"
