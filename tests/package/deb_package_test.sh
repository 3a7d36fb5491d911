# The Debian package made by cpack from this build: its name and control
# fields, one version in the package, the AppStream metadata, the manual page
# and the changelog, lintian's checks of Debian's policy, and the game
# unpacked with dpkg-deb -x into a scratch root runs from another working
# directory.
source "$(dirname "$0")/installed_lib.sh"

cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$WORK/cpack.log")"
debs=("$WORK"/out/isoblocks_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single isoblocks_<version>_amd64.deb: $(ls "$WORK/out")"
deb=${debs[0]}
version=${deb##*/isoblocks_}
version=${version%_amd64.deb}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = isoblocks ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version field $(field Version), file name $version"
[ "$(field Section)" = games ] || fail "section $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ "$(field Description | wc -l)" -gt 1 ] || fail "no long description: $(field Description)"
# Dependencies come from the binary: the window and sound libraries, the
# inflating library of the default build and the C++ runtime.
depends=$(field Depends)
for library in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libdeflate0; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done

root=$WORK/root
dpkg-deb -x "$deb" "$root"
grep -q "<release version=\"$version\"" "$root"/usr/share/metainfo/*.metainfo.xml ||
  fail "the metainfo's release is not $version"
grep -q "^\.TH ISOBLOCKS 6 .* \"isoblocks $version\"" <<<"$(zcat "$root/usr/share/man/man6/isoblocks.6.gz")" ||
  fail "the manual page does not name version $version"
grep -q "^isoblocks ($version) " <<<"$(zcat "$root/usr/share/doc/isoblocks/changelog.gz" | sed -n 1p)" ||
  fail "the changelog does not start with version $version"
for file in usr/share/applications/isoblocks.desktop usr/share/icons/hicolor/48x48/apps/isoblocks.png \
  usr/share/doc/isoblocks/copyright usr/share/isoblocks/data/sprites/block.spr; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done
# No error or warning from lintian (it says so on standard error when run as root).
lintian --fail-on error,warning "$deb" >"$WORK/lintian.log" 2>/dev/null ||
  fail "lintian: $(cat "$WORK/lintian.log")"
check_installed_game "$root/usr/games/isoblocks"
echo "Debian package test passed"
