#!/usr/bin/env bash
# Private MariaDB server in a folder of its own: its data, unix socket and a
# loopback port, never the system service.
#
#   scripts/mariadb.sh start  DIR [PORT]   initialise on first use, start, wait until it answers
#   scripts/mariadb.sh fresh  DIR [PORT]   stop, wipe and start an empty server (tests)
#   scripts/mariadb.sh stop   DIR
#   scripts/mariadb.sh status DIR
#
# The socket is DIR/mysqld.sock; the port in use is written to DIR/port.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "uso: $0 start|fresh|stop|status DIR [PORTA]" >&2; exit 2; }
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
sock="$dir/mysqld.sock"
pidfile="$dir/mysqld.pid"

running() {
  [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null
}

# A port nothing listens on, searched from a random place in the range so that
# servers started at the same moment seldom probe the same one.
free_port() {
  local i p first=$((RANDOM % 93))
  for i in $(seq 0 92); do
    p=$((3407 + (first + i) % 93))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return; fi
  done
  echo "nenhuma porta livre entre 3407 e 3499" >&2
  exit 1
}

as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(--user=root)

case "$cmd" in
  start)
    if running; then exit 0; fi
    port_given=${3:-}
    port=$port_given
    [ -n "$port" ] || { [ -f "$dir/port" ] && port=$(cat "$dir/port"); } || true
    if [ ! -d "$dir/data/mysql" ]; then
      mariadb-install-db --no-defaults --datadir="$dir/data" "${as_user[@]}" \
        --auth-root-authentication-method=socket --skip-test-db --skip-name-resolve \
        > "$dir/install.log" 2>&1 || { cat "$dir/install.log" >&2; exit 1; }
    fi
    # Another server may take a free port between the probe and the bind: a
    # port this script chose is then chosen again.
    for _ in 1 2 3 4 5; do
      [ -n "$port" ] || port=$(free_port)
      echo "$port" > "$dir/port"
      log_start=0
      [ -f "$dir/error.log" ] && log_start=$(wc -l < "$dir/error.log")
      mariadbd --no-defaults "${as_user[@]}" --datadir="$dir/data" --socket="$sock" \
        --pid-file="$pidfile" --port="$port" --bind-address=127.0.0.1 --skip-name-resolve \
        --log-error="$dir/error.log" --character-set-server=utf8mb4 \
        --collation-server=utf8mb4_unicode_ci --innodb-buffer-pool-size=64M \
        > /dev/null 2>&1 &
      server=$!
      for _ in $(seq 1 300); do
        if mariadb-admin --no-defaults --socket="$sock" -uroot ping > /dev/null 2>&1; then exit 0; fi
        kill -0 "$server" 2>/dev/null || break
        sleep 0.2
      done
      kill -0 "$server" 2>/dev/null && break
      [ -z "$port_given" ] && tail -n +"$((log_start + 1))" "$dir/error.log" \
        | grep -q "Address already in use" || break
      port=
    done
    echo "O servidor MariaDB não respondeu; veja $dir/error.log" >&2
    tail -20 "$dir/error.log" >&2 || true
    exit 1
    ;;
  fresh)
    "$0" stop "$dir"
    rm -rf "$dir/data" "$dir/port"
    exec "$0" start "$dir" ${3:-}
    ;;
  stop)
    running || exit 0
    mariadb-admin --no-defaults --socket="$sock" -uroot shutdown 2>/dev/null \
      || kill -TERM "$(cat "$pidfile")"
    for _ in $(seq 1 100); do running || exit 0; sleep 0.1; done
    kill -KILL "$(cat "$pidfile")" 2>/dev/null || true
    ;;
  status)
    if running; then echo "ativo (porta $(cat "$dir/port"), socket $sock)"; else echo "parado"; exit 3; fi
    ;;
  *)
    echo "uso: $0 start|fresh|stop|status DIR [PORTA]" >&2; exit 2 ;;
esac
