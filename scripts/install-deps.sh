#!/usr/bin/env bash
# Installs the Debian packages Clarigos needs, by profile. Idempotent and quick when all is there.
#   scripts/install-deps.sh [run]   building, packaging (scripts/package.sh) and running the programs
#                                   (scripts/demo.sh, a station's PC)
#   scripts/install-deps.sh test    the above, plus the private test servers, the test libraries and the
#                                   checkers that scripts/test.sh and bench/run.sh use
# The run profile installs no database server; the test profile's MariaDB is run by the tests themselves
# from the build tree (scripts/mariadb-test-server.sh).
set -euo pipefail
profile="${1:-run}"
run_packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-mysql qt6-multimedia-dev qt6-translations-l10n
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  libcurl4-openssl-dev nlohmann-json3-dev libarchive-dev qtkeychain-qt6-dev
  libsqlite3-dev libxlsxwriter-dev
  ffmpeg  # the demo makes its recordings with it
  dpkg-dev file  # the Debian package's dependencies, read from the binaries (dpkg-shlibdeps)
)
test_packages=(
  libgtest-dev libbenchmark-dev
  mariadb-server pulseaudio xvfb procps
  clang-format
  python3 openssl poppler-utils python3-openpyxl  # checkers of outputs and a loopback HTTPS server
  # readers of clips besides FFmpeg (GStreamer with faad, mediainfo) and GStreamer's voaacenc encoder
  gstreamer1.0-tools gstreamer1.0-plugins-good gstreamer1.0-plugins-bad mediainfo
  man-db  # reads the manual pages as a user would (man -l)
)
case "$profile" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "Uso: scripts/install-deps.sh [run|test]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Instalando paquetes: ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
