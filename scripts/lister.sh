#!/usr/bin/env bash
# The main job on a Linux machine: builds both plug-in DLLs into dist/ (Tarnwick.wlx64,
# Tarnwick.wlx), makes a sample database with the embedded Firebird engine (a small shop:
# tables, a view, a trigger, a procedure; lister/sample.sql) and opens it in tarnwick-lister,
# the Lister-like Winelib host: on the user's display when $DISPLAY is set (the window stays
# until it is closed, Esc or the close box), else on a virtual display of its own, for a few
# seconds. Either way a picture of the window is saved as dist/tarnwick-lister.png.
#
#   bash scripts/lister.sh [DATABASE]     # another database file instead of the sample
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/wine-env.sh
trap tw_wine_cleanup EXIT

tw_wine_packages
bash scripts/cross.sh dist
tw_winelib_build tarnwick-lister

file=${1:-}
if [[ -z $file ]]; then
  file=$root/dist/sample.fdb
  tw_sample_database "$file"
  echo "Sample database: $file"
fi
file=$(realpath "$file")

picture=$root/dist/tarnwick-lister.png
rm -f "$picture"
if [[ -n ${DISPLAY:-} ]]; then
  # A prefix of its own: on the user's display the windows are the desktop's own, framed by
  # the window manager, not inside the virtual desktop of the tests' prefix.
  tw_wine_display
  tw_wine_prefix "$root/build-wine/prefix-display"
  echo "Opening $file in tarnwick-lister on $DISPLAY (close it with Esc or the close box)"
  build-winelib/tarnwick-lister.exe --screenshot "$picture" "$file"
else
  tw_wine_display own
  tw_wine_prefix "$root/build-wine/prefix"
  echo "Opening $file in tarnwick-lister on a virtual display"
  timeout 120 build-winelib/tarnwick-lister.exe --screenshot "$picture" --exit-after 4000 "$file"
fi
[[ -f $picture ]] && echo "Screenshot: $picture"
ls -l dist
