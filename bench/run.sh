#!/usr/bin/env bash
# Builds Clarigos and runs every benchmark script bench/<subsystem>/run.sh. Each prints its figures as
# ratios against a baseline measured in the same run. Pass subsystem names to run only those.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BENCH_BUILD_DIR:-$root/build-bench}"
"$root/scripts/install-deps.sh" test
BUILD_TYPE=Release CMAKE_OPTIONS="-DCLARIGOS_BUILD_BENCHMARKS=ON" "$root/scripts/build.sh" >/dev/null
if [ $# -gt 0 ]; then subsystems=("$@"); else
  subsystems=(); for d in "$root"/bench/*/; do [ -x "$d/run.sh" ] && subsystems+=("$(basename "$d")"); done
fi
for sub in "${subsystems[@]}"; do
  echo "== $sub"
  "$root/bench/$sub/run.sh"
done
