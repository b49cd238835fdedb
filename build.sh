#!/usr/bin/env bash
# Builds libquorvel and its tests from a fresh clone, installing the Debian
# packages the build needs first (only those that are missing).
#   ./build.sh            release build with tests in build/
#   ./build.sh --bench    also the benchmarks (pulls in the peer libraries
#                         only they use: expat, pugixml, libxslt)
# QUORVEL_TESTDATA_DIR in the environment says where the conformance data
# lies when it is not beside the clone (../shared/testdata).
set -euo pipefail
cd "$(dirname "$0")"

bench=OFF
for arg in "$@"; do
  case "$arg" in
    --bench) bench=ON ;;
    *) echo "unknown option: $arg" >&2; exit 2 ;;
  esac
done

# What the build and the tests use, and nothing else: the compiler and build
# tools, GoogleTest, libxml2 (a test oracle and the conformance catalogue
# reader), the Python headers (the accelerator module and its suites),
# binutils (the exported-symbol and dependency checks) and pkg-config (the
# install test).
packages=(g++ cmake ninja-build python3 python3-dev pkg-config binutils libgtest-dev libxml2-dev)
# Real inputs the tests run, with peers as oracles: DocBook XSL against
# xsltproc (DocBook 5 man pages through docbook-xsl-ns), DocBook 5's schemas against xmllint; and the locale data of the
# test that numbers ignore a decimal-comma locale.
packages+=(docbook-xsl docbook-xsl-ns xsltproc libxml2-utils docbook5-xml locales)
# DocBook 4.5's modular DTD, read through the module loader against xmllint --valid.
packages+=(docbook-xml)
# The W3C's modular DTDs (SVG 1.1, XHTML 1.1 and its modules), read through
# the module loader against xmllint --dtdvalid.
packages+=(w3c-sgml-lib)
# The XML Schema peer comparison judges generated schemas with xmllint
# (libxml2-utils, above) and Xerces-C's DOMCount sample; the HTML
# differential test parses alongside gumbo. Every peer a test compares with
# is installed here, not only for the benchmarks: under CI=true a
# comparison whose peer is missing fails.
packages+=(libxerces-c-samples libgumbo-dev)
# yelp-xsl's Mallard stylesheets against xsltproc, over GNOME's help pages
# (the Mallard differential test).
packages+=(yelp-xsl gnome-user-docs)
# Jing judges the RELAX NG datatype cases (QName and NOTATION values read in
# their element's namespace bindings) where libxml2 reads them otherwise.
packages+=(jing)
# The system's zone database: format-dateTime's place argument names zones from it.
packages+=(tzdata)
# lld links every stage's programs in about half the CPU time of the default
# linker (a build falls back to the default linker without it).
packages+=(lld)
if [ "$bench" = ON ]; then
  packages+=(libbenchmark-dev libexpat1-dev libpugixml-dev libxslt1-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

# The numeric-locale test sets LC_NUMERIC to de_DE.UTF-8 (it makes the
# locale in a scratch folder when it is not installed, which needs the
# locales package's sources; generated once here, it needs nothing).
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "could not generate de_DE.UTF-8" >&2
fi

# Jobs: eight per core the process may use, sixteen at most (QUORVEL_JOBS
# overrides). On a busy machine the kernel shares each core among the tasks
# ready to run, so a build's part of its cores grows with its jobs: beside
# 28 busy loops pinned to the same two cores, 8 jobs get 8/36 of the two
# cores (0.44 of a core) and 16 get 16/44 (0.73). On idle cores the extra
# jobs only wait. Sixteen jobs take a few gigabytes at most (the largest
# unity group's compiler peaks under 0.5 GB).
cores=$(nproc)
jobs=${QUORVEL_JOBS:-$(( cores * 8 < 16 ? cores * 8 : 16 ))}
# Warnings are errors here and in CI; a plain cmake build leaves them warnings.
data_option=()
[ -n "${QUORVEL_TESTDATA_DIR:-}" ] && data_option=(-DQUORVEL_TESTDATA_DIR="$QUORVEL_TESTDATA_DIR")
# CI (.ci/run) runs the tests one process per test suite (QUORVEL_TEST_PER_SUITE=ON).
[ -n "${QUORVEL_TEST_PER_SUITE:-}" ] && data_option+=(-DQUORVEL_TEST_PER_SUITE="$QUORVEL_TEST_PER_SUITE")
# Optimised as a release, with line tables only for the debug information
# (backtraces keep their files and lines; full information for every type
# and variable makes the objects three times larger, slower to build and link).
# Each step's wall and CPU time (user and system, of every process it
# started), so a CI log shows where time goes; `times` runs in this shell
# and writes to a file (in a pipe or a $(...) it would see no children).
cpu_before=$(mktemp) cpu_after=$(mktemp)
trap 'rm -f "$cpu_before" "$cpu_after"' EXIT
cpu_since() {
  awk 'function s(x, t) { split(x, t, "m"); return t[1] * 60 + t[2] }
    FNR == 2 { u[++n] = s($1); y[n] = s($2) } END { printf "%.0f user + %.0f sys s", u[2] - u[1], y[2] - y[1] }' \
    "$cpu_before" "$cpu_after"
}
start=$SECONDS
times >"$cpu_before"
# Linked with lld (-DQUORVEL_LLD=ON, see CMakeLists.txt), installed above.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON -DQUORVEL_BUILD_BENCH="$bench" -DQUORVEL_LLD=ON \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  "${data_option[@]}"
times >"$cpu_after"
echo "== configure: $((SECONDS - start)) s, CPU $(cpu_since) (ended $(date -u +%H:%M:%S) UTC)"
start=$SECONDS
times >"$cpu_before"
# The compiler runs with the C library's allocator asking for huge pages
# (see `built` in run_tests.sh for why).
GLIBC_TUNABLES=glibc.malloc.hugetlb=1 cmake --build build -j "$jobs"
times >"$cpu_after"
echo "== build: $((SECONDS - start)) s, CPU $(cpu_since) (ended $(date -u +%H:%M:%S) UTC)"
