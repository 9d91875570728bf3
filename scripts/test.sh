#!/usr/bin/env bash
# Installs what is missing, builds glebrano with its tests and runs them all.
# The database tests start their own throwaway MariaDB inside the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${GLEBRANO_BUILD_DIR:-$root/build-test}

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLEBRANO_WERROR=ON
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 900
