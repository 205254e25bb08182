#!/usr/bin/env bash
# Builds everything and runs the whole test suite. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

# TW_JOBS: the parallel compile and test jobs (4 by default, as in every script).
jobs=${TW_JOBS:-4}
# The tests on, whatever an earlier configure of build/ left in its cache.
if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake -S . -B build -DTW_BUILD_TESTS=ON >/dev/null
cmake --build build -j "$jobs"

# The tests' temporary folders go into a folder of this run: whatever a test leaves there fails
# the run, as each test removes what it makes.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-ctest-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
# Fails the run when the tests ($1 names them) left anything in the temporary folder.
check_left() {
  local left
  left=$(find "$tmp" -mindepth 1 -maxdepth 1 -printf '%f\n')
  if [[ -n $left ]]; then
    echo "$1 left in the temporary folder:"
    echo "$left"
    exit 1
  fi
}
TMPDIR=$tmp ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs" --timeout 600
check_left "The tests"

# The whole native suite again under AddressSanitizer and UndefinedBehaviorSanitizer, halting at
# the first report, in a tree of its own built with clang; the fuzz targets of fuzz/ are built
# there too, and their short runs (a fixed number of inputs from the seeds each target writes)
# are tests of that tree. TW_SANITIZE=0 leaves it out. It is optimised at -O1 with line tables
# only, the usual sanitizer build: a report still names file and line, and the tree builds in
# far less time than with full debug information.
if [[ ${TW_SANITIZE:-1} != 0 ]]; then
  start=$SECONDS
  if [[ ! -f build-asan/CMakeCache.txt ]]; then
    CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
      -DTW_SANITIZE=ON -DTW_FUZZ=ON -DTW_BUILD_BENCH=OFF >/dev/null
  fi
  cmake -S . -B build-asan -DTW_BUILD_TESTS=ON >/dev/null
  cmake --build build-asan -j "$jobs"
  built=$((SECONDS - start))
  # LeakSanitizer is off: the Firebird engine keeps memory of its own until the process ends.
  export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=0
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  TMPDIR=$tmp ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs" \
    --timeout 900
  unset ASAN_OPTIONS UBSAN_OPTIONS
  check_left "The sanitizer run"
  echo "Sanitizer tree: built in $built s, tests and fuzz runs in $((SECONDS - start - built)) s"
else
  echo "Sanitizer tree and fuzz runs skipped: TW_SANITIZE=0"
fi

# The Windows deliverables (export and import tables checked), the Wine smoke tests of both
# DLLs, the native platform's checks and the tarnwick-lister journeys under Xvfb.
mkdir -p build-wine
bash scripts/wine-tests.sh | tee build-wine/wine-tests.log
if ! tail -n 1 build-wine/wine-tests.log | grep -q "32-bit runs skipped"; then
  # This machine ran the 32-bit programs too: the way a machine that cannot run them goes (only
  # the 64-bit loader, the 32-bit runs skipped) is checked on a few of the programs.
  TW_FORCE_NO_WINE32=1 TW_JOURNEYS=browse TW_LOGIN=0 bash scripts/wine-tests.sh
fi
