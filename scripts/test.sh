#!/usr/bin/env bash
# The README's test command: installs what is missing, builds (the headless variant, then everything),
# starts a private MariaDB on loopback and a private PulseAudio null sink, runs every test with CTest and
# stops the servers again, also when tests fail.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh" test
"$root/scripts/check-format.sh"
# The headless variant first (the core, clarigos-cli, clarigos-split and the core's tests, configured
# without Qt Widgets, Print Support and Multimedia), so that a window include in the core fails here.
BUILD_DIR="$BUILD_DIR/headless" CMAKE_OPTIONS="-DCLARIGOS_BUILD_GUI=OFF -DCLARIGOS_BUILD_TESTS=ON" \
  "$root/scripts/build.sh"
CMAKE_OPTIONS="-DCLARIGOS_BUILD_GUI=ON -DCLARIGOS_BUILD_TESTS=ON -DCLARIGOS_BUILD_BENCHMARKS=ON" "$root/scripts/build.sh"

# Private servers for the tests, stopped on exit: MariaDB with table names that ignore letter case (as on
# the Windows booths) and one that keeps them (Linux servers); a PulseAudio null sink for the sound output.
servers=("mariadb-test-server.sh" "mariadb-test-server.sh exact" "pulse-test-server.sh")
started=()
trap 'for s in "${started[@]}"; do read -r script variant <<<"$s"; "$root/scripts/$script" stop $variant || true; done' EXIT
for s in "${servers[@]}"; do
  read -r script variant <<<"$s"
  started+=("$s")
  # shellcheck disable=SC2086
  "$root/scripts/$script" start $variant
done
for server_env in "$BUILD_DIR/mariadb-test/env.sh" "$BUILD_DIR/mariadb-test-exact/env.sh" "$BUILD_DIR/pulse-test/env.sh"; do
  # shellcheck disable=SC1090
  if [ -f "$server_env" ]; then source "$server_env"; fi
done

export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
ctest --output-on-failure -j "${JOBS:-$(nproc)}" "$@"
