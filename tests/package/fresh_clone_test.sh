# The README's packaging commands on a fresh clone of this checkout (its
# committed state), with nothing built: scripts/package alone makes the Debian
# package with the game, its manual page and its changelog, the source
# tarball, and the Windows game's zip and installer (with its libraries built
# from Debian's source packages). Then, with the game and the compressed documents deleted from the
# build folder, cmake --install builds them again before installing them.
# Argument: the source folder to clone.
set -euo pipefail
SOURCE_DIR=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

clone=$WORK/clone
git clone --quiet "$SOURCE_DIR" "$clone" || fail "git clone of $SOURCE_DIR failed"
[ ! -e "$clone/build" ] || fail "the fresh clone already has a build folder"

started=$SECONDS
"$clone/scripts/package" >"$WORK/package.log" 2>&1 ||
  fail "scripts/package failed: $(tail -n 20 "$WORK/package.log")"
echo "scripts/package on a fresh clone took $((SECONDS - started)) s"

debs=("$clone"/build/package/isoblocks_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] ||
  fail "no single .deb in build/package: $(ls "$clone/build/package")"
tarballs=("$clone"/build/package/isoblocks-*.tar.gz)
[ -f "${tarballs[0]}" ] || fail "no source tarball in build/package: $(ls "$clone/build/package")"
for windows in zip exe; do
  found=("$clone"/build/package/isoblocks-*-win64.$windows)
  [ -f "${found[0]}" ] || fail "no Windows .$windows in build/package: $(ls "$clone/build/package")"
done
python3 -m zipfile -l "$clone"/build/package/isoblocks-*-win64.zip | grep -q '/isoblocks.exe ' ||
  fail "the Windows zip holds no isoblocks.exe"
contents=$(dpkg-deb -c "${debs[0]}")
for file in usr/games/isoblocks usr/share/man/man6/isoblocks.6.gz usr/share/doc/isoblocks/changelog.gz \
  usr/share/isoblocks/data/sprites/block.spr; do
  grep -q " \./$file\$" <<<"$contents" || fail "the package lacks /$file"
done

rm -f "$clone/build/release/isoblocks" "$clone"/build/release/packaging/*.gz
cmake --install "$clone/build/release" --prefix "$WORK/prefix" >"$WORK/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -n 20 "$WORK/install.log")"
for file in games/isoblocks share/man/man6/isoblocks.6.gz share/doc/isoblocks/changelog.gz; do
  [ -f "$WORK/prefix/$file" ] || fail "cmake --install did not install $file"
done
echo "fresh clone package test passed"
