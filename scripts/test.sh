#!/usr/bin/env bash
# The README's test command: installs what is missing, builds, starts a private MariaDB on loopback,
# runs every test with CTest and stops the server again, also when tests fail.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

if [ -x "$root/scripts/mariadb-test-server.sh" ]; then
  server_env="$BUILD_DIR/mariadb-test/env.sh"
  trap '"$root/scripts/mariadb-test-server.sh" stop || true' EXIT
  "$root/scripts/mariadb-test-server.sh" start
  # shellcheck disable=SC1090
  source "$server_env"
fi

export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
ctest --output-on-failure -j "${JOBS:-$(nproc)}" "$@"
