#!/usr/bin/env bash
# Configures and builds Clarigos into BUILD_DIR (default: build/ under the checkout). Targets given as
# arguments are built alone (all targets otherwise). CMAKE_OPTIONS adds configure options, e.g.
# "-DCLARIGOS_BUILD_TESTS=ON" (scripts/test.sh) or "-DCLARIGOS_BUILD_BENCHMARKS=ON" (bench/run.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
read -r -a options <<<"${CMAKE_OPTIONS:-}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" \
  "${options[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j "${JOBS:-$(nproc)}" "${targets[@]}"
