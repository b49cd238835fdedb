#!/usr/bin/env bash
# Runs every test: the normal build's suite and, side by side with it once
# the normal build is done, the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/, at -O1) and the tests that share
# documents and caches between threads under ThreadSanitizer (build-tsan/).
#   ./run_tests.sh            all three
#   ./run_tests.sh --fast     the normal build only
# No -e: a failed step is recorded and the next one runs (see `step`).
set -uo pipefail
cd "$(dirname "$0")" || exit 1
# Jobs as in build.sh (see there why): eight per core the process may use,
# sixteen at most (QUORVEL_JOBS overrides).
cores=$(nproc)
jobs=${QUORVEL_JOBS:-$(( cores * 8 < 16 ? cores * 8 : 16 ))}
# The test runs take half as many: their runs are fewer and longer than
# the build's steps, so more jobs seldom means more ready tasks. Beside 28
# busy loops on the same two cores, the XPath and XSLT runs under
# AddressSanitizer took 292 s with 8 jobs and 334 s with 16.
test_jobs=${QUORVEL_JOBS:-$(( cores * 4 < 8 ? cores * 4 : 8 ))}
# Runs a step and prints its wall time, its CPU time (user and system, of
# every process it started) and the clock time it ended at, so a CI log
# shows where time goes (configuring included). `times` runs in this shell
# and writes to files: in a pipe or a $(...) it would run in a subshell,
# which has no finished children of its own; each stage's subshell has
# files of its own (named by its process id). Returns the step's status.
records=$(mktemp -d)
trap 'rm -rf "$records"' EXIT
timed() {
  local label=$1 start=$SECONDS rc=0
  local cpu_before=$records/times.$BASHPID.before cpu_after=$records/times.$BASHPID.after
  shift
  times >"$cpu_before"
  "$@" || rc=$?
  times >"$cpu_after"
  echo "== $label: $((SECONDS - start)) s, CPU $(awk 'function s(x, t) { split(x, t, "m"); return t[1] * 60 + t[2] }
    FNR == 2 { u[++n] = s($1); y[n] = s($2) } END { printf "%.0f user + %.0f sys s", u[2] - u[1], y[2] - y[1] }' \
    "$cpu_before" "$cpu_after") (ended $(date -u +%H:%M:%S) UTC)$([ "$rc" -eq 0 ] || echo ", FAILED with status $rc")"
  return "$rc"
}
# Builds run with the C library's allocator asking the kernel for huge pages
# where it allows them on request (glibc.malloc.hugetlb=1): a compiler writes
# a few hundred megabytes of fresh memory per file, and on a busy virtual
# machine each first write of a 4 KiB page costs tens of microseconds of
# system time; with 2 MiB pages the builds took about a fifth less CPU time.
# Only the compilers and linkers get it: the tests run with the allocator
# as users have it.
built() { GLIBC_TUNABLES=glibc.malloc.hugetlb=1 "$@"; }
# Runs a command with its standard output discarded.
quiet() { "$@" >/dev/null; }

# Every stage runs even when an earlier one failed, so that one failure
# does not hide another; the end names each step that failed and each that
# could not run for want of an earlier one. A step runs through `step`;
# `skip` records one that cannot run, and why. The stages after the normal
# build run side by side in subshells, so the records go to files.
step() {
  local label=$1
  if timed "$@"; then return 0; fi
  echo "$label" >>"$records/failed"
  return 1
}
skip() {
  echo "== $1: not run ($2)"
  echo "$1 ($2)" >>"$records/not_run"
}
summary() {
  if [ ! -s "$records/failed" ] && [ ! -s "$records/not_run" ]; then
    echo "== every stage passed"
    return 0
  fi
  local item
  [ -s "$records/failed" ] && while IFS= read -r item; do echo "== FAILED: $item" >&2; done <"$records/failed"
  [ -s "$records/not_run" ] && while IFS= read -r item; do echo "== NOT RUN: $item" >&2; done <"$records/not_run"
  return 1
}
# Runs a stage in the background, each line of its output led by its name
# (the stages' lines interleave in the log).
in_background() {
  local name=$1
  shift
  { "$@" 2>&1 | sed -u "s/^/[$name] /"; } &
}

# The normal build: configured by build.sh when this clone has none yet.
normal_ok=0
if [ -f build/build.ninja ] || step "build.sh (configure and build)" ./build.sh; then
  step "normal build" built cmake --build build -j "$jobs" && normal_ok=1
fi

normal_tests() {
  echo "normal stage: $(cat build/optional-tests.txt)"
  step "normal tests" ctest --test-dir build --output-on-failure -j "$test_jobs"
}

# Optimised a little (-O1, frame pointers kept by the sanitizer option)
# and with line tables only: the sanitizers' reports keep their file and
# line, the tests run about three times as fast as unoptimised, and the
# tree builds faster than with full debug information. The unit test
# program and the fuzz replays link the normal build's objects (the test
# files are not instrumented, and ask at run time whether they run
# sanitized) with the instrumented library: they are compiled once for
# both stages, so this stage cannot run when the normal build failed.
asan_stage() {
  if ! step "AddressSanitizer configure" quiet cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_WERROR=ON \
      -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
      -DQUORVEL_SANITIZE=address,undefined -DQUORVEL_TEST_OBJECTS_FROM="$PWD/build" "${data_option[@]}"; then
    skip "AddressSanitizer build and tests" "the AddressSanitizer configure failed"
    return
  fi
  echo "AddressSanitizer stage: $(cat build-asan/optional-tests.txt)"
  if ! step "AddressSanitizer build" built cmake --build build-asan -j "$jobs"; then
    skip "AddressSanitizer tests" "the AddressSanitizer build failed"
    return
  fi
  # A quarantine of 16 MB instead of 256 (freed blocks are still held
  # back, and a use after free is still caught while the block waits
  # there) and allocation stacks of 8 frames instead of 30: with the
  # defaults every test that frees as much as it allocates kept writing
  # fresh memory, a page fault per page, and the stage took three times
  # the CPU time on a loaded machine. A report still shows the whole
  # stack of the bad access. The fuzz campaigns keep the defaults.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=16:malloc_context_size=8 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    step "AddressSanitizer tests" ctest --test-dir build-asan --output-on-failure -j "$test_jobs"
}

# Independent of the normal build: it runs whatever happened above.
tsan_stage() {
  if ! step "ThreadSanitizer configure" quiet cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
      -DQUORVEL_SANITIZE=thread "${data_option[@]}"; then
    skip "ThreadSanitizer build and tests" "the ThreadSanitizer configure failed"
    return
  fi
  echo "ThreadSanitizer stage (thread tests only): $(cat build-tsan/optional-tests.txt)"
  # Only the program of thread tests (files named *thread*_test.cpp) is built and run.
  if ! step "ThreadSanitizer build" built cmake --build build-tsan -j "$tsan_jobs" --target quorvel_thread_tests; then
    skip "ThreadSanitizer tests" "the ThreadSanitizer build failed"
    return
  fi
  TSAN_OPTIONS=halt_on_error=1 step "ThreadSanitizer tests" ctest --test-dir build-tsan --output-on-failure -j "$test_jobs" -L threads
}

# After the normal build the three test stages run side by side: the
# normal tests, the AddressSanitizer stage and the ThreadSanitizer stage.
# Run one after another, each stage's configure, links and last long tests
# left the cores with one or two ready tasks; on a machine whose two cores
# are shared with other work, a stage gets a part of them that grows with
# its ready tasks (beside 28 busy loops on the same two cores, one task
# gets a fifteenth of them), so those stretches took most of the run. Side
# by side they fill each other's gaps. The ThreadSanitizer build takes
# fewer jobs (its program is small) so that the compilers of the two
# sanitizer builds stay within a few gigabytes.
tsan_jobs=$(( jobs / 2 > 1 ? jobs / 2 : 1 ))
if [ "$normal_ok" = 1 ]; then
  in_background normal normal_tests
else
  skip "normal tests" "the normal build failed"
fi
if [ "${1:-}" != "--fast" ]; then
  data_option=()
  [ -n "${QUORVEL_TESTDATA_DIR:-}" ] && data_option=(-DQUORVEL_TESTDATA_DIR="$QUORVEL_TESTDATA_DIR")
  if [ "$normal_ok" = 1 ]; then
    in_background asan asan_stage
  else
    skip "AddressSanitizer stage" "it links the normal build's test objects, and the normal build failed"
  fi
  in_background tsan tsan_stage
fi
wait
summary
