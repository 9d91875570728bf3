#!/usr/bin/env bash
# A three-node MariaDB Galera cluster on loopback, in a folder of its own (never the system
# service): the database of an office that outgrew one server, and the test bed of the
# cluster tests.
#
#   scripts/galera.sh start  DIR   initialise on first use, start the nodes missing, wait until
#                                  all three are synced
#   scripts/galera.sh stop   DIR   stop the nodes, last one first
#   scripts/galera.sh status DIR   each node: state, client port and socket
#
# Node i (1..3) lives in DIR/n<i>: data, unix socket DIR/n<i>/mysqld.sock and error log. Its
# client port is written to DIR/n<i>/port (3511..3513 unless taken: then the next free group of
# ten). The nodes refuse tables without a primary key and tables of engines that do not
# replicate (wsrep_mode REQUIRED_PRIMARY_KEY,STRICT_REPLICATION).
#
# The servers run as the system user mysql: the nodes that join receive their copy with rsync,
# which fails under root. DIR and its parents must let mysql through.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
uso() { echo "uso: $0 start|stop|status DIR" >&2; exit 2; }
[ -n "$cmd" ] && [ -n "$dir" ] || uso
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
provider=/usr/lib/galera/libgalera_smm.so
nodes=(1 2 3)

ndir() { echo "$dir/n$1"; }
sock() { echo "$(ndir "$1")/mysqld.sock"; }
pidfile() { echo "$(ndir "$1")/mysqld.pid"; }
running() { [ -f "$(pidfile "$1")" ] && kill -0 "$(cat "$(pidfile "$1")")" 2>/dev/null; }
sql() { mariadb --no-defaults --socket="$(sock "$1")" -uroot -N -B -e "$2" 2>/dev/null; }
status_var() { sql "$1" "SHOW GLOBAL STATUS LIKE '$2'" | cut -f2; }

porta_livre() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Ports of a group g (0, 1, ...): clients 3511+10g.., group communication 4517+100g, 4527+100g,
# 4537+100g, state transfer one below each, incremental transfer one above.
grupo_livre() {
  local g i
  for g in $(seq 0 9); do
    for i in "${nodes[@]}"; do
      porta_livre $((3510 + 10 * g + i)) || continue 2
      porta_livre $((4500 + 100 * g + 10 * i + 4)) || continue 2
      porta_livre $((4500 + 100 * g + 10 * i + 7)) || continue 2
      porta_livre $((4500 + 100 * g + 10 * i + 8)) || continue 2
    done
    echo "$g"
    return
  done
  echo "nenhum grupo de portas livre para o cluster" >&2
  exit 1
}

start_node() {
  local i=$1 novo=$2 g base gcomm=() j
  g=$(cat "$dir/grupo")
  base=$((4500 + 100 * g))
  for j in "${nodes[@]}"; do gcomm+=("127.0.0.1:$((base + 10 * j + 7))"); done
  local enderecos
  enderecos=$(IFS=,; echo "${gcomm[*]}")
  echo $((3510 + 10 * g + i)) > "$(ndir "$i")/port"
  local extra=()
  [ "$novo" = sim ] && extra=(--wsrep-new-cluster)
  mariadbd --no-defaults --user=mysql --datadir="$(ndir "$i")/data" --socket="$(sock "$i")" \
    --port="$(cat "$(ndir "$i")/port")" --bind-address=127.0.0.1 --skip-name-resolve \
    --pid-file="$(pidfile "$i")" --log-error="$(ndir "$i")/error.log" \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
    --innodb-buffer-pool-size=64M \
    --wsrep_on=ON --wsrep_provider="$provider" --wsrep_cluster_name=glebrano \
    --wsrep_cluster_address="gcomm://$enderecos" \
    --wsrep_node_address="127.0.0.1:$((base + 10 * i + 7))" \
    --wsrep_provider_options="gmcast.listen_addr=tcp://127.0.0.1:$((base + 10 * i + 7))" \
    --wsrep_sst_receive_address="127.0.0.1:$((base + 10 * i + 4))" \
    --wsrep_sst_method=rsync --wsrep_mode=REQUIRED_PRIMARY_KEY,STRICT_REPLICATION \
    --binlog_format=ROW --innodb_autoinc_lock_mode=2 "${extra[@]}" \
    > "$(ndir "$i")/stderr.log" 2>&1 &
  local pid=$!
  # A joiner first copies the whole data folder: allow it a few minutes.
  for _ in $(seq 1 900); do
    if [ "$(status_var "$i" wsrep_local_state_comment)" = Synced ]; then return 0; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  echo "O nó $i do cluster não sincronizou; veja $(ndir "$i")/error.log e stderr.log" >&2
  tail -20 "$(ndir "$i")/error.log" >&2 || true
  tail -5 "$(ndir "$i")/stderr.log" >&2 || true
  exit 1
}

# After a clean stop the last node down may bootstrap; after a crash no node says so, and the
# first node is taken (its data is the reference of this test cluster).
bootstrap_node() {
  local i
  for i in "${nodes[@]}"; do
    if grep -q '^safe_to_bootstrap: 1' "$(ndir "$i")/data/grastate.dat" 2>/dev/null; then
      echo "$i"
      return
    fi
  done
  sed -i 's/^safe_to_bootstrap: 0/safe_to_bootstrap: 1/' "$(ndir 1)/data/grastate.dat" 2>/dev/null || true
  echo 1
}

case "$cmd" in
  start)
    [ -e "$provider" ] || { echo "galera-4 não instalado ($provider)" >&2; exit 1; }
    algum=nao
    for i in "${nodes[@]}"; do running "$i" && algum=sim; done
    if [ "$algum" = nao ]; then
      [ -f "$dir/grupo" ] || grupo_livre > "$dir/grupo"
      for i in "${nodes[@]}"; do install -d -o mysql -g mysql "$(ndir "$i")" "$(ndir "$i")/data"; done
      if [ ! -d "$(ndir 1)/data/mysql" ]; then
        mariadb-install-db --no-defaults --user=mysql --datadir="$(ndir 1)/data" \
          --auth-root-authentication-method=socket --skip-test-db --skip-name-resolve \
          > "$dir/install.log" 2>&1 || { cat "$dir/install.log" >&2; exit 1; }
      fi
      primeiro=$(bootstrap_node)
      start_node "$primeiro" sim
    fi
    for i in "${nodes[@]}"; do running "$i" || start_node "$i" nao; done
    ;;
  stop)
    for i in 3 2 1; do
      running "$i" || continue
      kill -TERM "$(cat "$(pidfile "$i")")"
      for _ in $(seq 1 300); do running "$i" || break; sleep 0.1; done
      running "$i" && kill -KILL "$(cat "$(pidfile "$i")")" 2>/dev/null || true
    done
    ;;
  status)
    parados=0
    for i in "${nodes[@]}"; do
      if running "$i"; then
        echo "nó $i: $(status_var "$i" wsrep_local_state_comment), cluster de" \
          "$(status_var "$i" wsrep_cluster_size) nós (porta $(cat "$(ndir "$i")/port")," \
          "socket $(sock "$i"))"
      else
        echo "nó $i: parado"
        parados=$((parados + 1))
      fi
    done
    [ "$parados" -eq 0 ] || exit 3
    ;;
  *) uso ;;
esac
