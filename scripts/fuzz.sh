#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang): the CNAB 240 and CNAB 400 return readers, the JSON
# batch of glebrano-cobranca and the settings files.
#
#   scripts/fuzz.sh SECONDS [TARGET...]   each target (default: all) for SECONDS seconds
#
# Builds in build-fuzz/ (or $GLEBRANO_FUZZ_BUILD_DIR). Each target starts from its seed corpus
# (tests/fuzz/corpus/TARGET) plus what earlier runs kept (build-fuzz/corpus/TARGET). A finding
# stops that target, is saved as build-fuzz/achados/TARGET/crash-* and makes the script fail;
# mend it and copy the input into tests/fuzz/corpus/TARGET so the test build replays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${GLEBRANO_FUZZ_BUILD_DIR:-$root/build-fuzz}
segundos=${1:-}
[[ "$segundos" =~ ^[0-9]+$ ]] || { echo "uso: $0 SEGUNDOS [ALVO...]" >&2; exit 2; }
shift
alvos=("$@")
[ ${#alvos[@]} -gt 0 ] || alvos=(fuzz_retorno240 fuzz_retorno400 fuzz_cobranca_lote fuzz_config_ini)

launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DGLEBRANO_FUZZ=ON -DGLEBRANO_TESTS=OFF -DGLEBRANO_BENCH=OFF \
  "${launcher[@]}" > "$build.configure.log" 2>&1 || { cat "$build.configure.log" >&2; exit 1; }
cmake --build "$build" -j"$(nproc)" --target "${alvos[@]}"

# Leaks are findings too; Qt keeps a few objects for the life of the process on purpose.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

falhas=0
printf '%-20s %12s %10s %8s %s\n' alvo execuções exec/s novas resultado
for alvo in "${alvos[@]}"; do
  corpus="$build/corpus/$alvo"
  achados="$build/achados/$alvo"
  mkdir -p "$corpus" "$achados"
  log="$build/$alvo.log"
  set +e
  (cd "$achados" && "$build/tests/fuzz/$alvo" -max_total_time="$segundos" -max_len=16384 \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$achados/" \
    "$corpus" "$root/tests/fuzz/corpus/$alvo") > "$log" 2>&1
  rc=$?
  set -e
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  taxa=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  novas=$(sed -n 's/^stat::new_units_added: *//p' "$log")
  if [ "$rc" -eq 0 ]; then
    resultado="limpo"
  else
    resultado="ACHADO (código $rc): $(ls -t "$achados" | head -1), veja $log"
    falhas=$((falhas + 1))
  fi
  printf '%-20s %12s %10s %8s %s\n' "$alvo" "${execs:-?}" "${taxa:-?}" "${novas:-?}" "$resultado"
done
[ "$falhas" -eq 0 ] || { echo "$falhas alvo(s) com achados." >&2; exit 1; }
