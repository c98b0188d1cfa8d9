#!/usr/bin/env bash
# Sets the machine up, builds and runs every test, phase by phase:
#   setup      the Debian packages (scripts/setup.sh)
#   sanitized  the whole tree under AddressSanitizer + UndefinedBehaviorSanitizer, and every unit
#              test binary under Xvfb, one process per binary
#   tsan       the threaded session tests under ThreadSanitizer
#   fuzz       every libFuzzer target at once within one time budget, on a corpus kept in build/fuzz
#   bench      the benchmarks (optimised build), briefly, so that they keep working
# Each phase builds only what it runs. At the end it prints each phase's wall time and the files it
# compiled, and warns when a phase took more than its share of the CI budget.
#
# A phase is a function `phase_<name>` and a line in `phases` below with its share of the budget in
# minutes. Settings (environment):
#   QV_CI_BUDGET_MINUTES  the budget the shares add up to (60)
#   QV_FUZZ_BUDGET        seconds for the whole fuzz run (480); each target runs
#                         max(10, budget x cores / targets) seconds, as many at once as there are cores
#   QV_BENCH_MIN_TIME     --benchmark_min_time of every benchmark (0.05)
#   QV_CCACHE_ROOT        where the compiler caches live, one per configuration, 8 GB each
#                         ($XDG_CACHE_HOME/lumoraqv, or ~/.cache/lumoraqv)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

budget_minutes=${QV_CI_BUDGET_MINUTES:-60}
fuzz_budget=${QV_FUZZ_BUDGET:-480}
bench_min_time=${QV_BENCH_MIN_TIME:-0.05}
ccache_root=${QV_CCACHE_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/lumoraqv}
jobs=$(nproc)

# name and share of the budget in minutes, in the order they run
phases=(
  "setup 2"
  "sanitized 24"
  "tsan 8"
  "fuzz 14"
  "bench 12"
)

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp

section() { printf '\n==== %s ====\n' "$*"; }

# configure <config> <cmake options...>: a build folder with its own compiler cache.
configure() {
  local config=$1; shift
  mkdir -p "$ccache_root/$config"
  CCACHE_DIR="$ccache_root/$config" ccache --max-size=8G >/dev/null
  cmake -S . -B "build/$config" -G Ninja -DQV_STRICT_SOURCES=ON "$@" >/dev/null
}

# build <config> [targets...]: builds and counts the files compiled into $compiled.
compiled=0
build() {
  local config=$1; shift
  local log="build/$config/ci-build.log" targets=()
  for target in "$@"; do targets+=(--target "$target"); done
  if ! CCACHE_DIR="$ccache_root/$config" cmake --build "build/$config" -j "$jobs" "${targets[@]}" >"$log" 2>&1; then
    grep -E 'error|FAILED' "$log" | head -n 40 || tail -n 40 "$log"
    echo "build of $config failed (log $log)"
    return 1
  fi
  compiled=$((compiled + $(grep -cE '^\[[0-9]+/[0-9]+\] Building (CXX|C) object' "$log" || true)))
}

# The executables of a list written at configure time (fuzzers.txt, benches.txt).
executables() {
  local config=$1 list=$2
  while read -r name; do
    [ -n "$name" ] || continue
    find "build/$config" -name "$name" -type f -perm -u+x | head -n1
  done < "build/$config/$list"
}

phase_setup() {
  bash scripts/setup.sh
}

phase_sanitized() {
  # Libraries at -O1 -g; the test files themselves at -O0 -g1 (see cmake/Modules.cmake).
  configure asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DQV_SANITIZE=ON -DQV_WERROR=ON \
            -DQV_TESTS=ON -DQV_TEST_PER_BINARY=ON
  build asan
  rm -rf build/asan/seeds
  # Window and GL tests need an X display; every test binary gets the same one as in CI.
  xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build/asan -j "$jobs" --output-on-failure --timeout 900
}

phase_tsan() {
  # The receive thread, the pump step and the UI's snapshot reads meet in these tests;
  # ThreadSanitizer needs its own build of just them.
  local targets=(qv_world_session_tests qv_session_hub_tests qv_protocol_net_tests qv_testing_peer_tests
                 qv_render_loading_threads_tests)
  configure tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DQV_TSAN=ON -DQV_WERROR=ON \
            -DQV_TESTS=ON
  build tsan "${targets[@]}"
  for target in "${targets[@]}"; do
    "$(find build/tsan -name "$target" -type f | head -n1)" --gtest_brief=1
  done
}

# fuzz_one <executable> <seconds>: one target on its kept corpus, with the tests' seeds added.
fuzz_one() {
  local fuzzer=$1 seconds=$2
  local name; name=$(basename "$fuzzer"); name=${name#qv_}; name=${name%_fuzz}
  local corpus=build/fuzz/corpus/$name seeds=build/asan/seeds/$name
  mkdir -p "$corpus" build/fuzz/crashes
  local inputs=("$corpus")
  [ -d "$seeds" ] && inputs+=("$seeds")
  if "$fuzzer" -max_total_time="$seconds" -print_final_stats=0 -rss_limit_mb=2048 -timeout=10 \
       -artifact_prefix="build/fuzz/crashes/$name-" "${inputs[@]}" >"build/fuzz/$name.log" 2>&1; then
    echo "-- $name: $(grep -E '^#[0-9]+ +DONE' "build/fuzz/$name.log" | tail -n1 || true)"
  else
    tail -n 60 "build/fuzz/$name.log"
    echo "fuzz target $name failed (log build/fuzz/$name.log)"
    return 1
  fi
}
export -f fuzz_one

phase_fuzz() {
  CC=clang CXX=clang++ configure fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON -DQV_TESTS=OFF
  build fuzz qv_fuzz_targets
  mapfile -t fuzzers < <(executables fuzz fuzzers.txt)
  local count=${#fuzzers[@]}
  [ "$count" -gt 0 ] || return 0
  local seconds=$((fuzz_budget * jobs / count))
  [ "$seconds" -ge 10 ] || seconds=10
  echo "$count targets, ${seconds}s each, $jobs at a time"
  printf '%s\n' "${fuzzers[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$1" "$2"' _ {} "$seconds"
}

phase_bench() {
  configure release -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=ON -DQV_WERROR=ON
  build release qv_bench_targets
  while read -r bench; do
    "$bench" --benchmark_min_time="$bench_min_time"
  done < <(executables release benches.txt)
}

report=()
over=()
for entry in "${phases[@]}"; do
  read -r name share <<<"$entry"
  section "$name"
  compiled=0
  start=$(date +%s)
  "phase_$name"
  seconds=$(($(date +%s) - start))
  report+=("$(printf '%-10s %5ds  %5d files compiled  (share %d min)' "$name" "$seconds" "$compiled" "$share")")
  if [ "$seconds" -gt $((share * 60 * budget_minutes / 60)) ]; then
    over+=("$name took ${seconds}s, more than its share of $((share * budget_minutes / 60)) min")
  fi
done

section "wall time"
printf '%s\n' "${report[@]}"
total=0
for line in "${report[@]}"; do total=$((total + $(awk '{print $2+0}' <<<"$line"))); done
printf 'total      %5ds  of a %d min budget\n' "$total" "$budget_minutes"
for warning in "${over[@]}"; do echo "WARNING: $warning"; done
