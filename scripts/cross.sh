#!/usr/bin/env bash
# Cross-builds the plug-in for Windows with MinGW-w64 and checks both DLLs' export and import
# tables:
#   build-win64/Tarnwick.wlx64   (64-bit)
#   build-win32/Tarnwick.wlx     (32-bit)
# beside each the programs that test it under Wine (scripts/wine-tests.sh runs them).
#
#   bash scripts/cross.sh          # build and check
#   bash scripts/cross.sh dist     # also copy both DLLs, without debug information, to dist/
# Quick when everything is built already.
set -euo pipefail
cd "$(dirname "$0")/.."
dist=${1:-}

bash scripts/deps.sh g++-mingw-w64-x86-64-win32 g++-mingw-w64-i686-win32 \
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 libz-mingw-w64-dev

jobs=${TW_JOBS:-4}
for bits in 64 32; do
  dir=build-win$bits
  if [[ ! -f $dir/build.ninja ]]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw$bits.cmake \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$dir" -j "$jobs"
  cmake --build "$dir" --target check_dll
done

if [[ -n $dist ]]; then
  mkdir -p "$dist"
  x86_64-w64-mingw32-strip --strip-debug -o "$dist/Tarnwick.wlx64" build-win64/Tarnwick.wlx64
  i686-w64-mingw32-strip --strip-debug -o "$dist/Tarnwick.wlx" build-win32/Tarnwick.wlx
  ls -l "$dist"/Tarnwick.wlx64 "$dist"/Tarnwick.wlx
fi
