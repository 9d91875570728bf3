#!/usr/bin/env bash
# Builds the Debian package of a workstation (CPack, cmake/Pacote.cmake): the
# programs, skin and boleto templates in /opt/glebrano, a desktop entry and its
# icon, the runtime dependencies declared, no service.
#
#   scripts/package.sh                          a Release build in build-package/, then the package
#   scripts/package.sh --de BUILD [--saida DIR] the package of a build already made (the tests
#                                               make it from their own build)
#
# The package goes to DIR (default BUILD/pacote); its path is the last line printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=""
saida=""
while [ $# -gt 0 ]; do
  case "$1" in
    --de) build=${2:?}; shift 2 ;;
    --saida) saida=${2:?}; shift 2 ;;
    *) echo "uso: $0 [--de PASTA_DO_BUILD] [--saida PASTA]" >&2; exit 2 ;;
  esac
done

if [ -z "$build" ]; then
  bash "$root/scripts/install-deps.sh"
  build="$root/build-package"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLEBRANO_TESTS=OFF \
    -DGLEBRANO_BENCH=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target glebrano glebrano-admin glebrano-cripto \
    glebrano-banco glebrano-cobranca glebrano-cobranca-pdf glebrano-relatorio
fi
build=$(cd "$build" && pwd)
saida=${saida:-$build/pacote}
mkdir -p "$saida"
saida=$(cd "$saida" && pwd)
rm -f "$saida"/glebrano_*.deb
log="$saida/cpack.log"
if ! (cd "$build" && cpack -G DEB -B "$saida" --config "$build/CPackConfig.cmake") >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
ls "$saida"/glebrano_*.deb
