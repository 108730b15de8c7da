#!/usr/bin/env bash
# Clip batch time against the ffmpeg command line (all clips, and the clips crossing an hour alone), a
# week of verified clips cut side by side against the ffmpeg command line one clip after the other, and the
# splitter's peak memory joining two hours.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
cmake --build "$build" --target bench_clips bench_week clarigos-split >/dev/null
"$build/bench/clips/bench_clips"
"$build/bench/clips/bench_week"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=48000:duration=3600 -ac 2 -c:a aac -b:a 128k "$work/a.m4a"
kb=$(/usr/bin/time -f %M "$build/bin/clarigos-split" -cat "$work/a.m4a" "$work/a.m4a" -out "$work/j.m4a" 2>&1 | tail -1)
awk -v kb="$kb" 'BEGIN { printf "clips: splitter peak memory joining two one-hour 48 kHz stereo files: %.1f MB (target < 64 MB, ratio %.2f)\n", kb / 1024, kb / 1024 / 64 }'
