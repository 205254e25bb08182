#!/usr/bin/env bash
# Runs the Windows builds under Wine on a virtual X display (Xvfb):
#  - host64 / host32: tw_win_host loads Tarnwick.wlx64 (64-bit Wine) and Tarnwick.wlx (32-bit
#    Wine) as the Lister does and calls the exported functions;
#  - os64 / os32 / winelib: tw_win_ostest checks os/win32 against Wine's Windows API, as a
#    Windows program of either width and as a Winelib program (where the Linux Firebird client
#    is loaded with dlopen).
# Builds what is missing first (scripts/cross.sh, build-winelib). The Wine prefix lives in
# build-wine/ and is made once; later runs reuse it.
#
#   bash scripts/wine-tests.sh
# TW_WINE32=0 leaves out the 32-bit runs (and the i386 packages they need).
# Exit code 0 when every program passed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
with32=${TW_WINE32:-1}

# Debian's 32-bit Wine is an i386 package: the i386 architecture must be enabled for it.
packages=(wine wine64 wine64-tools xvfb)
if ((with32)); then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Enabling the i386 architecture for 32-bit Wine"
    dpkg --add-architecture i386
  fi
  packages+=(wine32:i386)
fi
bash scripts/deps.sh "${packages[@]}"

bash scripts/cross.sh
if [[ ! -f build-winelib/build.ninja ]]; then
  cmake -S . -B build-winelib -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-winelib.cmake \
    >/dev/null
fi
cmake --build build-winelib -j "${TW_JOBS:-4}" --target tw_win_ostest

wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
wine32=$(command -v wine32 || echo /usr/lib/wine/wine)

state=$root/build-wine
mkdir -p "$state"
rm -rf "$state/scratch"
mkdir -p "$state/scratch"
export WINEPREFIX=$state/prefix
export WINEDEBUG=-all
# No Mono or Gecko installer, no menu entries: nothing that asks or waits.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

xvfb_pid=
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

# A display of our own; Xvfb writes its number once it accepts connections.
rm -f "$state/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$state/display" \
  >"$state/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $state/display ]] && break
  sleep 0.1
done
[[ -s $state/display ]] || { echo "Xvfb did not start:"; cat "$state/xvfb.log"; exit 1; }
export DISPLAY=:$(tr -dc '0-9' <"$state/display")

# The prefix, once; then one Wine server for all the runs.
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  echo "Creating the Wine prefix in $WINEPREFIX"
  rm -f "$WINEPREFIX/.tarnwick-desktop"
  timeout 300 wineboot -u >"$state/wineboot.log" 2>&1 || { cat "$state/wineboot.log"; exit 1; }
  timeout 120 wineserver -w
fi
wineserver -p
# Wine's virtual desktop: all windows inside one X window. Without a window manager, Wine
# otherwise waits up to seconds for X to confirm each top-level window's showing and hiding.
if [[ ! -f $WINEPREFIX/.tarnwick-desktop ]]; then
  timeout 60 "$wine64" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
  timeout 60 "$wine64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default \
    /d 1280x1024 /f >/dev/null
  touch "$WINEPREFIX/.tarnwick-desktop"
fi

winpath() { local p=${1//\//\\}; echo "Z:$p"; }

failures=()
run() {
  local name=$1
  shift
  local rc=0 start=$SECONDS
  timeout 180 "$@" >"$state/$name.log" 2>&1 || rc=$?
  echo "== $name ($((SECONDS - start)) s)"
  sed 's/^/   /' "$state/$name.log"
  if ((rc != 0)); then
    if ((rc == 124)); then echo "   (timed out)"; fi
    failures+=("$name (exit $rc)")
  fi
}

scratch=$(winpath "$state/scratch")
run host64 "$wine64" build-win64/tw_win_host.exe "$(winpath "$root/build-win64/Tarnwick.wlx64")" \
  "$scratch\\host64"
run os64 "$wine64" build-win64/tw_win_ostest.exe "$scratch\\os64"
if ((with32)); then
  run host32 "$wine32" build-win32/tw_win_host.exe "$(winpath "$root/build-win32/Tarnwick.wlx")" \
    "$scratch\\host32"
  run os32 "$wine32" build-win32/tw_win_ostest.exe "$scratch\\os32"
fi
run winelib build-winelib/tw_win_ostest.exe "$scratch\\winelib"

if ((${#failures[@]})); then
  echo "Wine tests FAILED: ${failures[*]}"
  exit 1
fi
echo "Wine tests passed"
