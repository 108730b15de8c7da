#!/usr/bin/env bash
# A month of booth log (30,000 rows over two month tables, with announcements) loaded into the report
# grid against a plain QSqlQuery fetch of the same rows, and 31 DALET files of 3,000 lines loaded into
# the report table against a plain line-by-line read of the same files (medians of the same run).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build-bench}"
trap '"$root/scripts/mariadb-test-server.sh" stop || true' EXIT
"$root/scripts/mariadb-test-server.sh" start
# shellcheck disable=SC1091
source "$BUILD_DIR/mariadb-test/env.sh"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/log/bench_log" "$@"
