#!/usr/bin/env bash
# The main job: builds the plug-in into dist/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_BUILD_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target Tarnwick
mkdir -p dist
cp build/Tarnwick.so dist/
ls -l dist
