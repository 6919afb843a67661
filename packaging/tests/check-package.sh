#!/bin/sh
# Builds the Debian package from a build folder into a temporary folder, as
# make package does, and checks it as make package does (packaging/check-deb).
# Exits 77 (skipped) when cpack or lintian is not installed.
# Usage: check-package.sh <build-folder>
set -eu

build=$1
here=$(dirname "$0")

for tool in cpack lintian; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/ensure-packages installs it)"
        exit 77
    fi
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log" >&2
    echo "FAIL: cpack could not build the package" >&2
    exit 1
fi
set -- "$out"/*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "FAIL: cpack made no single package: $*" >&2
    exit 1
fi
sh "$here/../check-deb" "$1"
