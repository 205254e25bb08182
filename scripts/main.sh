#!/usr/bin/env bash
# The main job: builds the plug-in into dist/ (the Linux build, and the two Windows DLLs
# Tarnwick.wlx64 and Tarnwick.wlx), makes a sample database and opens it in tarnwick-lister:
# on the user's display when there is one, else on a virtual display, saving a screenshot as
# dist/tarnwick-lister.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_BUILD_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target Tarnwick
mkdir -p dist
cp build/Tarnwick.so dist/
ls -l dist

bash scripts/lister.sh
