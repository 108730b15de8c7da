#!/usr/bin/env bash
# The README's test command: installs what is missing, builds, starts a private MariaDB on loopback and a
# private PulseAudio null sink, runs every test with CTest and stops the servers again, also when tests fail.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh" test
"$root/scripts/check-format.sh"
CMAKE_OPTIONS="-DCLARIGOS_BUILD_TESTS=ON" "$root/scripts/build.sh"

# Private servers for the tests (MariaDB; a PulseAudio null sink for the sound output), stopped on exit.
servers=()
trap 'for s in "${servers[@]}"; do "$root/scripts/$s" stop || true; done' EXIT
for s in mariadb-test-server.sh pulse-test-server.sh; do
  [ -x "$root/scripts/$s" ] || continue
  servers+=("$s")
  "$root/scripts/$s" start
done
for server_env in "$BUILD_DIR/mariadb-test/env.sh" "$BUILD_DIR/pulse-test/env.sh"; do
  # shellcheck disable=SC1090
  if [ -f "$server_env" ]; then source "$server_env"; fi
done

export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
ctest --output-on-failure -j "${JOBS:-$(nproc)}" "$@"
