#!/usr/bin/env bash
# Private PulseAudio server for the tests that play through the system's sound output: a null sink (no
# sound card needed) under $BUILD_DIR/pulse-test, reachable only through its own Unix socket, no system
# service or D-Bus involved. "start" writes env.sh, which names the server in CLARIGOS_TEST_PULSE_SERVER
# (only those tests use it) and turns off client autospawn for every other test; "stop" ends it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/server-process.sh
source "$root/scripts/server-process.sh"
build="${BUILD_DIR:-$root/build}"
dir="$build/pulse-test"
pid_file="$dir/pulseaudio.pid"
env_file="$dir/env.sh"
log_file="$dir/pulseaudio.log"

# The runtime folder holds the socket; a short path keeps it within the Unix socket limit.
runtime_dir() { short_socket_path "$dir/run" 90 pulse; }

running_pid() { pid_from_file "$pid_file" "$(runtime_dir)/native"; }

stop_server() {
  local pid
  if pid="$(running_pid)"; then
    end_process "$pid" 50
  fi
  rm -f "$pid_file" "$env_file"
  rm -rf "$(runtime_dir)"
}

start_server() {
  local run socket attempt
  if ! command -v pulseaudio >/dev/null 2>&1; then
    echo "pulse-test-server: pulseaudio no está instalado; se omiten las pruebas de salida de sonido" >&2
    return 0
  fi
  stop_server  # a server left over from an interrupted run
  run="$(runtime_dir)"
  socket="$run/native"
  mkdir -p "$dir" "$run"
  chmod 700 "$run"
  printf 'autospawn = no\n' >"$dir/client.conf"
  # Its own home and runtime folders keep it away from any desktop session's server.
  # setsid forks when the caller runs with job control, so the server is found by its socket argument
  # rather than by $!.
  XDG_RUNTIME_DIR="$run" HOME="$dir" PULSE_CLIENTCONFIG="$dir/client.conf" \
    setsid pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disallow-exit \
    --disable-shm=yes -L "module-null-sink sink_name=clarigos_test" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$socket" >"$log_file" 2>&1 </dev/null &
  local pid=""
  for attempt in $(seq 1 100); do
    pid="$(pgrep -f -- "socket=$socket" | head -n 1 || true)"
    [ -n "$pid" ] && [ -S "$socket" ] && break
    if [ -z "$pid" ] && [ "$attempt" -gt 20 ]; then
      echo "pulse-test-server: pulseaudio no arrancó (ver $log_file)" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "$pid" >"$pid_file"
  [ -S "$socket" ] || { echo "pulse-test-server: pulseaudio no abrió su socket (ver $log_file)" >&2; return 1; }
  cat >"$env_file" <<ENV
export CLARIGOS_TEST_PULSE_SERVER='unix:$socket'
export PULSE_CLIENTCONFIG='$dir/client.conf'
ENV
}

case "${1:-}" in
  start) start_server ;;
  stop) stop_server ;;
  *) echo "uso: $0 start|stop" >&2; exit 2 ;;
esac
