#!/usr/bin/env bash
# Installs what is missing, builds glebrano with its tests and runs them all, then a short
# fuzzing run of every fuzz target (scripts/fuzz.sh). The database tests start their own
# throwaway MariaDB inside the build folder.
#
#   scripts/test.sh              warnings as errors, in build-test/ (or $GLEBRANO_BUILD_DIR)
#   scripts/test.sh --sanitize   the whole suite under AddressSanitizer and
#                                UndefinedBehaviorSanitizer, in build-sanitize/ (slower)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

sanitize=0
case "${1:-}" in
  "") ;;
  --sanitize) sanitize=1 ;;
  *) echo "uso: $0 [--sanitize]" >&2; exit 2 ;;
esac

bash "$root/scripts/install-deps.sh"

if [ "$sanitize" -eq 1 ]; then
  build=${GLEBRANO_BUILD_DIR:-$root/build-sanitize}
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLEBRANO_WERROR=ON \
    -DGLEBRANO_SANITIZE=ON -DGLEBRANO_BENCH=OFF
  cmake --build "$build" -j"$(nproc)"
  # Leaks count: the suppressions name only what the libraries below us keep on purpose.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/sanitize/lsan.supp:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 1800
  exit 0
fi

build=${GLEBRANO_BUILD_DIR:-$root/build-test}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLEBRANO_WERROR=ON
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 900
bash "$root/scripts/fuzz.sh" "${GLEBRANO_FUZZ_SECONDS:-20}"
