#!/usr/bin/env bash
# Sets the machine up, builds everything and runs every test:
#   1. the unit tests under AddressSanitizer + UndefinedBehaviorSanitizer,
#   2. the threaded session tests under ThreadSanitizer,
#   3. each libFuzzer target for a short fixed time on the seeds the tests wrote,
#   4. the benchmarks (optimised build), briefly, so that they keep working.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
t0=$(date +%s)

bash scripts/setup.sh

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp
jobs=$(nproc)
fuzz_seconds=${QV_FUZZ_SECONDS:-15}

section() { printf '\n==== %s ====\n' "$*"; }

section "sanitized build"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
      -DQV_SANITIZE=ON -DQV_WERROR=ON -DQV_TESTS=ON -DQV_STRICT_SOURCES=ON >/dev/null
cmake --build build/asan -j "$jobs"
t_build=$(date +%s)

section "unit tests"
rm -rf build/asan/seeds
# Window and GL tests need an X display; every test gets the same one as in CI.
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir build/asan -j "$jobs" --output-on-failure --timeout 300
t_tests=$(date +%s)

section "thread sanitizer (session tests)"
# The receive thread, the pump step and the UI's snapshot reads meet in these
# tests; ThreadSanitizer needs its own build of just them.
tsan_targets="qv_world_session_tests qv_session_hub_tests qv_protocol_net_tests qv_testing_peer_tests"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
      -DQV_TSAN=ON -DQV_WERROR=ON -DQV_TESTS=ON -DQV_STRICT_SOURCES=ON >/dev/null
# shellcheck disable=SC2086
cmake --build build/tsan -j "$jobs" --target $tsan_targets
for target in $tsan_targets; do
  binary=$(find build/tsan -name "$target" -type f | head -n1)
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$binary" --gtest_brief=1
done
t_tsan=$(date +%s)

section "fuzz targets (${fuzz_seconds}s each)"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DQV_FUZZ=ON -DQV_TESTS=OFF -DQV_STRICT_SOURCES=ON >/dev/null
cmake --build build/fuzz -j "$jobs"
while read -r fuzzer; do
  [ -n "$fuzzer" ] || continue
  name=${fuzzer#qv_}; name=${name%_fuzz}
  corpus=build/fuzz/corpus/$name
  rm -rf "$corpus"; mkdir -p "$corpus"
  if [ -d "build/asan/seeds/$name" ]; then cp -r "build/asan/seeds/$name/." "$corpus/"; fi
  echo "-- $fuzzer ($(ls "$corpus" | wc -l) seeds)"
  "build/fuzz/$(find build/fuzz -name "$fuzzer" -type f -printf '%P\n' | head -n1)" \
      -max_total_time="$fuzz_seconds" -print_final_stats=0 -rss_limit_mb=2048 \
      -timeout=10 "$corpus" > "build/fuzz/$name.log" 2>&1 \
    || { tail -n 60 "build/fuzz/$name.log"; echo "fuzz target $fuzzer failed"; exit 1; }
  grep -E '^#[0-9]+ +DONE' "build/fuzz/$name.log" | tail -n1 || true
done < build/fuzz/fuzzers.txt
t_fuzz=$(date +%s)

section "benchmarks"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=ON -DQV_STRICT_SOURCES=ON \
      -DQV_WERROR=ON >/dev/null
cmake --build build/release -j "$jobs"
while read -r bench; do
  [ -n "$bench" ] || continue
  "build/release/$(find build/release -name "$bench" -type f -printf '%P\n' | head -n1)" \
      --benchmark_min_time="${QV_BENCH_MIN_TIME:-0.05}"
done < build/release/benches.txt
t_end=$(date +%s)

section "wall time"
printf 'setup+sanitized build %ds, unit tests %ds, thread sanitizer %ds, fuzzing %ds, benchmarks %ds, total %ds\n' \
  $((t_build - t0)) $((t_tests - t_build)) $((t_tsan - t_tests)) $((t_fuzz - t_tsan)) $((t_end - t_fuzz)) \
  $((t_end - t0))
