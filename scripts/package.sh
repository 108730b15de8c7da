#!/usr/bin/env bash
# Builds the Debian package clarigos_<version>_<arch>.deb in BUILD_DIR (default: build/) and prints its
# path: the three programs under /usr/bin, the menu entry and its icon. Its dependencies are read from
# the binaries by dpkg-shlibdeps. Install it with: sudo apt install ./build/clarigos_<version>_amd64.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh" run
"$root/scripts/build.sh" clarigos clarigos-cli clarigos-split >&2
cd "$BUILD_DIR"
rm -f clarigos_*.deb
cpack -G DEB >&2
ls "$BUILD_DIR"/clarigos_*.deb
