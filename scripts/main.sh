#!/usr/bin/env bash
# The main job: builds the plug-in into dist/ (the two Windows DLLs Tarnwick.wlx64 and
# Tarnwick.wlx), makes a sample database and opens it in tarnwick-lister: on the user's display
# when there is one, else on a virtual display, saving a screenshot as dist/tarnwick-lister.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# dist/ holds the Windows DLLs only: the native library, which main.sh put there before it made
# the DLLs, runs over the simulated platform and shows nothing in a real file manager.
rm -f dist/Tarnwick.so
bash scripts/lister.sh
