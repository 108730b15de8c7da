#!/usr/bin/env bash
# Audio benchmarks on a one-hour mono AAC recording made here with ffmpeg and cached under the bench
# build tree; each figure is printed against a baseline measured in this run.
set -euo pipefail
build="${BUILD_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/build-bench}"
cache="$build/bench-cache/audio"
mkdir -p "$cache"
long="$cache/20231116_100000.m4a"
loud="$cache/ends-loud.m4a"
if [ ! -s "$long" ]; then
  ffmpeg -hide_banner -loglevel error -y -f lavfi \
    -i "aevalsrc=0.4*sin(2*PI*330*t)*(0.6+0.4*sin(2*PI*0.1*t)):s=22050:d=3600" \
    -ac 1 -c:a aac -b:a 48k "$long.partial.m4a"
  mv "$long.partial.m4a" "$long"
fi
if [ ! -s "$loud" ]; then
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=600,volume=4" \
    -ac 1 -c:a aac -b:a 64k "$loud.partial.m4a"
  mv "$loud.partial.m4a" "$loud"
fi
start=$(date +%s.%N)
ffmpeg -hide_banner -loglevel error -i "$long" -f null -
end=$(date +%s.%N)
ffmpeg_seconds=$(echo "$end - $start" | bc -l)
"$build/bench/audio/bench_audio" "$long" "$loud" "$ffmpeg_seconds"
