# The README's packaging commands on a fresh clone of this checkout (its
# committed state), with nothing built: scripts/package alone makes the Debian
# package with the game, its manual page and its changelog, the source
# tarball, and the web page's zip, which holds the page's host folder
# (build/web/site) and nothing else. Then, with the game and the compressed
# documents deleted from the build folder, cmake --install builds them again
# before installing them.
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
contents=$(dpkg-deb -c "${debs[0]}")
for file in usr/games/isoblocks usr/share/man/man6/isoblocks.6.gz usr/share/doc/isoblocks/changelog.gz \
  usr/share/isoblocks/data/sprites/block.spr; do
  grep -q " \./$file\$" <<<"$contents" || fail "the package lacks /$file"
done

zips=("$clone"/build/package/isoblocks-web-*.zip)
[ -f "${zips[0]}" ] || fail "no web page zip in build/package: $(ls "$clone/build/package")"
zipped=$(python3 -c 'import sys, zipfile
print("\n".join(sorted(n for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/"))))' "${zips[0]}")
site=$(cd "$clone/build/web/site" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$zipped" = "$site" ] || fail "the web zip differs from build/web/site: $(diff <(echo "$zipped") <(echo "$site"))"
grep -qx sw.js <<<"$zipped" || fail "the web zip lacks the service worker: $zipped"

rm -f "$clone/build/release/isoblocks" "$clone"/build/release/packaging/*.gz
cmake --install "$clone/build/release" --prefix "$WORK/prefix" >"$WORK/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -n 20 "$WORK/install.log")"
for file in games/isoblocks share/man/man6/isoblocks.6.gz share/doc/isoblocks/changelog.gz; do
  [ -f "$WORK/prefix/$file" ] || fail "cmake --install did not install $file"
done
echo "fresh clone package test passed"
