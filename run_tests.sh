#!/usr/bin/env bash
# Runs every test: the normal build's suite, then the same suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/, at -O1), then the
# tests that share documents and caches between threads under
# ThreadSanitizer (build-tsan/).
#   ./run_tests.sh            all three
#   ./run_tests.sh --fast     the normal build only
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
# Runs a step and prints its wall time, its CPU time (user and system, of
# every process it started) and the clock time it ended at, so a CI log
# shows where time goes (configuring included). `times` runs in this shell
# and writes to files: in a pipe or a $(...) it would run in a subshell,
# which has no finished children of its own.
cpu_before=$(mktemp) cpu_after=$(mktemp)
trap 'rm -f "$cpu_before" "$cpu_after"' EXIT
timed() {
  local label=$1 start=$SECONDS
  shift
  times >"$cpu_before"
  "$@"
  times >"$cpu_after"
  echo "== $label: $((SECONDS - start)) s, CPU $(awk 'function s(x, t) { split(x, t, "m"); return t[1] * 60 + t[2] }
    FNR == 2 { u[++n] = s($1); y[n] = s($2) } END { printf "%.0f user + %.0f sys s", u[2] - u[1], y[2] - y[1] }' \
    "$cpu_before" "$cpu_after") (ended $(date -u +%H:%M:%S) UTC)"
}
# Runs a command with its standard output discarded.
quiet() { "$@" >/dev/null; }

[ -d build ] || ./build.sh
timed "normal build" cmake --build build -j "$jobs"
echo "normal stage: $(cat build/optional-tests.txt)"
timed "normal tests" ctest --test-dir build --output-on-failure -j "$jobs"

if [ "${1:-}" != "--fast" ]; then
  data_option=()
  [ -n "${QUORVEL_TESTDATA_DIR:-}" ] && data_option=(-DQUORVEL_TESTDATA_DIR="$QUORVEL_TESTDATA_DIR")
  # Optimised a little (-O1, frame pointers kept by the sanitizer option)
  # and with line tables only: the sanitizers' reports keep their file and
  # line, the tests run about three times as fast as unoptimised, and the
  # tree builds faster than with full debug information. The unit test
  # program and the fuzz replays link the normal build's objects (the test
  # files are not instrumented, and ask at run time whether they run
  # sanitized) with the instrumented library: they are compiled once for
  # both stages.
  timed "AddressSanitizer configure" quiet cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_WERROR=ON \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DQUORVEL_SANITIZE=address,undefined -DQUORVEL_TEST_OBJECTS_FROM="$PWD/build" "${data_option[@]}"
  echo "AddressSanitizer stage: $(cat build-asan/optional-tests.txt)"
  timed "AddressSanitizer build" cmake --build build-asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    timed "AddressSanitizer tests" ctest --test-dir build-asan --output-on-failure -j "$jobs"

  timed "ThreadSanitizer configure" quiet cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DQUORVEL_SANITIZE=thread "${data_option[@]}"
  echo "ThreadSanitizer stage (thread tests only): $(cat build-tsan/optional-tests.txt)"
  # Only the program of thread tests (files named *thread*_test.cpp) is built and run.
  timed "ThreadSanitizer build" cmake --build build-tsan -j "$jobs" --target quorvel_thread_tests
  TSAN_OPTIONS=halt_on_error=1 timed "ThreadSanitizer tests" ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L threads
fi
