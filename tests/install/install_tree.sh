#!/bin/sh
# install_tree.sh BUILD_DIR APP_ID VERSION: installs the build into a temporary prefix and checks the
# tree a desktop and a package manager see. Exit 77 (skipped) when the validators are not installed.
set -eu
build=$1 id=$2 version=$3
for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh installs it)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/usr" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
p=$work/usr
for file in bin/korvath bin/korvath-stitch \
            "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
            "share/icons/hicolor/scalable/apps/$id.svg" \
            share/man/man1/korvath.1 share/man/man1/korvath-stitch.1; do
    [ -f "$p/$file" ] || fail "$file was not installed"
done
[ -x "$p/bin/korvath" ] && [ -x "$p/bin/korvath-stitch" ] || fail "the programs are not executable"

# Each PNG is a PNG of its size: the width and height words of its IHDR chunk.
for size in 48 128 256; do
    png="$p/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$png" ] || fail "the $size px icon was not installed"
    [ "$(od -An -tx1 -j1 -N3 "$png" | tr -d ' \n')" = 504e47 ] || fail "$png is no PNG"
    words=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
    [ "$words" = "$size $size" ] || fail "$png is $words, not $size $size"
done

desktop-file-validate "$p/share/applications/$id.desktop" || fail "desktop-file-validate"
grep -qx "Exec=korvath %F" "$p/share/applications/$id.desktop" || fail "Exec line"
grep -qx "Icon=$id" "$p/share/applications/$id.desktop" || fail "Icon line"
appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
newest=$(grep -o '<release version="[^"]*"' "$p/share/metainfo/$id.metainfo.xml" | head -n 1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "the newest AppStream release is $newest, the project $version"
[ "$("$p/bin/korvath-stitch" --version)" = "korvath $version" ] || fail "installed korvath-stitch --version"
grep -q "korvath $version" "$p/share/man/man1/korvath-stitch.1" || fail "the manual page's version"

# The Debian package: the same tree under /usr, depending on the libraries the programs link.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$work"/korvath_"$version"_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libjpeg62-turbo libpng16-16 libtiff6 qt6-qpa-plugins; do
    echo "$depends" | grep -q "$library" || fail "the package does not depend on $library: $depends"
done
contents=$(dpkg-deb -c "$deb")
echo "$contents" | grep -q " ./usr/bin/korvath-stitch$" || fail "the package lacks /usr/bin/korvath-stitch"
echo "$contents" | grep -q " ./usr/share/applications/$id.desktop$" || fail "the package lacks the desktop entry"

# A prefix that cannot be made (below a plain file, which even root cannot write into): CMake's own
# error, and nothing installed anywhere.
touch "$work/plain-file"
if cmake --install "$build" --prefix "$work/plain-file/usr" >"$work/denied.log" 2>&1; then
    fail "installing below a plain file succeeded"
fi
grep -q "CMake Error" "$work/denied.log" || { cat "$work/denied.log"; fail "no CMake error for the prefix"; }
[ ! -e "$work/plain-file/usr" ] && [ ! -s "$work/plain-file" ] || fail "something was installed"
echo "install tree ok"
