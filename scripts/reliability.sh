#!/usr/bin/env bash
# The reliability tests too slow for every test run.
#
#   scripts/reliability.sh cluster   the concurrency test (tst_concorrencia) on a three-node
#                                    Galera cluster, the processes spread over the nodes
#   scripts/reliability.sh faults    the server killed (SIGKILL) in the middle of return runs
#                                    and remittances of 20 000 boletos (tst_falhas_servidor),
#                                    on a private server the test starts and stops
#
# Builds the test in build-test/ (or $GLEBRANO_BUILD_DIR); the cluster runs in
# build-test/galera/ (or $GLEBRANO_GALERA_DIR) and is stopped at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${GLEBRANO_BUILD_DIR:-$root/build-test}
cmd=${1:-}

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLEBRANO_WERROR=ON \
  > /dev/null
export QT_QPA_PLATFORM=offscreen

case "$cmd" in
  cluster)
    cmake --build "$build" -j"$(nproc)" --target tst_concorrencia
    galera=${GLEBRANO_GALERA_DIR:-$build/galera}
    trap 'bash "$root/scripts/galera.sh" stop "$galera"' EXIT
    bash "$root/scripts/galera.sh" start "$galera"
    export GLEBRANO_TEST_SOCKET=$galera/n1/mysqld.sock
    export GLEBRANO_CONCORRENCIA_SERVIDORES=$galera/n1/mysqld.sock,$galera/n2/mysqld.sock,$galera/n3/mysqld.sock
    "$build/tests/reliability/tst_concorrencia"
    ;;
  faults)
    cmake --build "$build" -j"$(nproc)" --target tst_falhas_servidor
    "$build/tests/reliability/tst_falhas_servidor"
    ;;
  *)
    echo "uso: $0 cluster|faults" >&2
    exit 2
    ;;
esac
