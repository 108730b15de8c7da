# Process helpers for the scripts that run the tests' private servers (sourced, not run).

# The pid written in a pid file, when that process still runs and its command line holds marker.
pid_from_file() {
  local file="$1" marker="$2" pid
  [ -f "$file" ] || return 1
  pid="$(tr -dc '0-9' <"$file")"
  [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF -- "$marker" || return 1
  echo "$pid"
}

# Asks a process to end, waits up to the given tenths of a second, then kills it.
end_process() {
  local pid="$1" tenths="$2" waited
  kill -TERM "$pid" 2>/dev/null || true
  for waited in $(seq 1 "$tenths"); do
    [ -d "/proc/$pid" ] || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  sleep 0.2
}

# A Unix socket's path (or the folder that holds one): the given path, or, when it would pass the length a
# socket path may have, a short one under /tmp named after the build folder ($dir of the caller).
short_socket_path() {
  local path="$1" limit="$2" tag="$3"
  if [ ${#path} -gt "$limit" ]; then path="/tmp/clarigos-$tag-$(echo "$dir" | md5sum | cut -c1-12)"; fi
  echo "$path"
}
