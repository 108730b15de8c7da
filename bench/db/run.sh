#!/usr/bin/env bash
# Loads 50,000 log rows from a private MariaDB into the memory table and prints the ratio against a
# plain QSqlQuery loop over the same statement (medians of the same run).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build-bench}"
trap '"$root/scripts/mariadb-test-server.sh" stop || true' EXIT
"$root/scripts/mariadb-test-server.sh" start
# shellcheck disable=SC1091
source "$BUILD_DIR/mariadb-test/env.sh"
"$BUILD_DIR/bench/db/bench_db"
