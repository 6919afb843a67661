#!/bin/sh
# Installs the program into a temporary prefix and checks what a Linux desktop
# reads of it: the executable, the desktop entry and its icon at every size,
# and the AppStream metainfo, each passing its validator.
# Usage: check-install.sh <build-folder>
set -eu

build=$1
id=pt.kelmaro.Ortavel
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ -x "$prefix/bin/ortavel" ] || fail "no executable bin/ortavel"
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$metainfo" ] || fail "no metainfo"

desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate"

grep -qx "Exec=ortavel" "$desktop" || fail "Exec is not the installed program"
grep -qx "Icon=$id" "$desktop" || fail "Icon is not the installed icon"
grep -qx "Categories=Office;" "$desktop" || fail "not in Office"
for size in 48 64 72 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    # width and height are big-endian words at bytes 16 and 20 of a PNG
    dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done
echo "installed files are complete and valid"
