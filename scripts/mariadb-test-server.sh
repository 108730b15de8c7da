#!/usr/bin/env bash
# Private MariaDB for the tests: its own data folder under $BUILD_DIR/mariadb-test, loopback only, a
# free port, a test user with a fresh random password. "start" writes env.sh with the coordinates;
# "stop" ends the server started from this folder. No service manager is needed (mariadbd runs directly).
# Usage: mariadb-test-server.sh start|stop [exact]
# Table names ignore letter case, as on the Windows servers of the booth computers. With "exact" a second
# server (its own folder, port and CLARIGOS_TEST_DB_EXACT_* variables) keeps them as written, the
# default of MariaDB and MySQL on Linux.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/server-process.sh
source "$root/scripts/server-process.sh"
build="${BUILD_DIR:-$root/build}"
case "${2:-}" in
  "") dir="$build/mariadb-test"; names_case=1; env_prefix=CLARIGOS_TEST_DB ;;
  exact) dir="$build/mariadb-test-exact"; names_case=0; env_prefix=CLARIGOS_TEST_DB_EXACT ;;
  *) echo "uso: $0 start|stop [exact]" >&2; exit 2 ;;
esac
data="$dir/data"
pid_file="$dir/mariadbd.pid"
env_file="$dir/env.sh"
log_file="$dir/error.log"
test_user="clarigos_test"

find_tool() {
  local name
  for name in "$@"; do
    if command -v "$name" >/dev/null 2>&1; then command -v "$name"; return 0; fi
    [ -x "/usr/sbin/$name" ] && { echo "/usr/sbin/$name"; return 0; }
  done
  echo "mariadb-test-server: no se encontró ninguno de: $*" >&2
  return 1
}

# The socket lives beside the data unless that path would be too long for a Unix socket.
socket_path() { short_socket_path "$dir/mariadbd.sock" 100 mariadb; }

# The pid of the server that serves this folder, when it is still running.
running_pid() { pid_from_file "$pid_file" "--datadir=$data"; }

port_is_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

pick_port() {
  local port tries
  for tries in $(seq 1 200); do
    port=$((20000 + RANDOM % 30000))
    if port_is_free "$port"; then echo "$port"; return 0; fi
  done
  echo "mariadb-test-server: no hay un puerto libre" >&2
  return 1
}

stop_server() {
  local pid
  if pid="$(running_pid)"; then
    end_process "$pid" 300
  fi
  rm -f "$pid_file" "$env_file" "$(socket_path)"
}

start_server() {
  local mariadbd install_db admin socket port password user_opt attempt pid
  mariadbd="$(find_tool mariadbd mysqld)"
  install_db="$(find_tool mariadb-install-db mysql_install_db)"
  admin="$(find_tool mariadb-admin mysqladmin)"
  socket="$(socket_path)"

  stop_server  # a server left over from an interrupted run
  rm -rf "$data"
  mkdir -p "$dir"
  user_opt=()
  [ "$(id -u)" -eq 0 ] && user_opt=(--user=root)

  "$install_db" --no-defaults --datadir="$data" "${user_opt[@]}" --auth-root-authentication-method=socket \
    --lower-case-table-names="$names_case" --skip-test-db >"$dir/install.log" 2>&1 || {
    echo "mariadb-test-server: falló la creación de la base de datos (ver $dir/install.log)" >&2
    return 1
  }

  password="$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)"
  cat >"$dir/init.sql" <<EOF
CREATE USER IF NOT EXISTS '$test_user'@'127.0.0.1' IDENTIFIED BY '$password';
CREATE USER IF NOT EXISTS '$test_user'@'localhost' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO '$test_user'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO '$test_user'@'localhost' WITH GRANT OPTION;
EOF
  chmod 600 "$dir/init.sql"

  for attempt in 1 2 3; do
    port="$(pick_port)"
    "$mariadbd" --no-defaults "${user_opt[@]}" --datadir="$data" --pid-file="$pid_file" --socket="$socket" \
      --bind-address=127.0.0.1 --port="$port" --log-error="$log_file" --init-file="$dir/init.sql" \
      --skip-name-resolve --lower-case-table-names="$names_case" --innodb-buffer-pool-size=64M --innodb-log-file-size=16M \
      --character-set-server=utf8mb3 --collation-server=utf8mb3_general_ci </dev/null >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 1 300); do
      if ! kill -0 "$pid" 2>/dev/null; then break; fi
      if "$admin" --no-defaults --socket="$socket" -u"$test_user" -p"$password" ping >/dev/null 2>&1; then
        rm -f "$dir/init.sql"
        umask 077
        cat >"$env_file" <<EOF
export ${env_prefix}_HOST=127.0.0.1
export ${env_prefix}_PORT=$port
export ${env_prefix}_USER=$test_user
export ${env_prefix}_PASSWORD=$password
EOF
        echo "mariadb-test-server: escuchando en 127.0.0.1:$port" >&2
        return 0
      fi
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -f "$pid_file"
  done
  rm -f "$dir/init.sql"
  echo "mariadb-test-server: el servidor no arrancó (ver $log_file)" >&2
  return 1
}

case "${1:-}" in
  start) start_server ;;
  stop) stop_server ;;
  *) echo "uso: $0 start|stop [exact]" >&2; exit 2 ;;
esac
