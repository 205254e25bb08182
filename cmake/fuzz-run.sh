#!/bin/sh
# A fuzz target's short run as a test: the target writes its seeds into a fresh corpus folder,
# then runs the given number of inputs from them (a fixed random seed, so that a run can be
# made again). Exit code 0 when nothing was found.
#   sh cmake/fuzz-run.sh <fuzz target> <runs>
set -eu
target=$1
runs=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cd "$work"
rc=0
TW_FUZZ_SEEDS="$work/corpus" "$target" -runs="$runs" -seed=1 -max_len=4096 -timeout=60 \
  -rss_limit_mb=4096 -print_final_stats=1 "$work/corpus" >"$work/log" 2>&1 || rc=$?
tail -n 40 "$work/log"
exit "$rc"
