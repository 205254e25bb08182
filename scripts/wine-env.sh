# Sourced by scripts/wine-tests.sh and scripts/lister.sh: the Wine packages, a display, the Wine
# prefix and the Winelib build.
#
#   tw_wine_packages [32]     installs Wine (with the 32-bit Wine when asked), Xvfb, Wine's fonts
#   tw_wine_display [own]     a display: a virtual one of our own (Xvfb), unless "own" is not
#                             asked and $DISPLAY is set, in which case the user's display is used
#   tw_wine_prefix PREFIX     exports WINEPREFIX and makes the prefix once (later runs reuse it);
#                             on a display of our own, all windows go into Wine's virtual desktop
#   tw_winelib_build TARGET.. builds targets of the Winelib build (build-winelib/)
#   tw_sample_database FILE  makes the sample database (lister/sample.sql) with isql-fb
# The caller sets `root` (the repository) first; an EXIT trap of the caller calls tw_wine_cleanup.

tw_xvfb_pid=
tw_own_display=0

tw_wine_packages() {
  local packages=(wine wine64 wine64-tools xvfb fonts-wine)
  if [[ ${1:-} == 32 ]]; then
    # Debian's 32-bit Wine is an i386 package: the i386 architecture must be enabled for it.
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      echo "Enabling the i386 architecture for 32-bit Wine"
      dpkg --add-architecture i386
    fi
    packages+=(wine32:i386)
  fi
  bash "$root/scripts/deps.sh" "${packages[@]}"
  tw_wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
  tw_wine32=$(command -v wine32 || echo /usr/lib/wine/wine)
  export WINEDEBUG=-all
  # No Mono or Gecko installer, no menu entries: nothing that asks or waits.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}

tw_wine_display() {
  if [[ ${1:-} != own && -n ${DISPLAY:-} ]]; then
    tw_own_display=0
    return
  fi
  local state=$root/build-wine
  mkdir -p "$state"
  # Xvfb writes the number of its display once it accepts connections.
  rm -f "$state/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$state/display" \
    >"$state/xvfb.log" 2>&1 &
  tw_xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $state/display ]] && break
    sleep 0.1
  done
  [[ -s $state/display ]] || { echo "Xvfb did not start:"; cat "$state/xvfb.log"; return 1; }
  export DISPLAY=:$(tr -dc '0-9' <"$state/display")
  tw_own_display=1
}

tw_wine_prefix() {
  export WINEPREFIX=$1
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    echo "Creating the Wine prefix in $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    rm -f "$WINEPREFIX/.tarnwick-desktop"
    timeout 300 wineboot -u >"$WINEPREFIX.wineboot.log" 2>&1 || { cat "$WINEPREFIX.wineboot.log"; return 1; }
    timeout 120 wineserver -w
  fi
  # Wine's own TrueType fonts (Tahoma, the layouts' font, and Marlett, which draws the frames'
  # buttons) are read from the prefix's Fonts folder; a prefix made before the package came
  # has none there.
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  mkdir -p "$fonts"
  local f
  for f in /usr/share/wine/fonts/*.ttf; do
    [[ -e $f && ! -e $fonts/$(basename "$f") ]] && cp "$f" "$fonts/"
  done
  wineserver -p
  # Wine's virtual desktop on a display of our own: all windows inside one X window. Without a
  # window manager, Wine otherwise waits up to seconds for X to confirm each top-level window's
  # showing and hiding, and draws no window frames.
  if ((tw_own_display)) && [[ ! -f $WINEPREFIX/.tarnwick-desktop ]]; then
    timeout 60 "$tw_wine64" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
    timeout 60 "$tw_wine64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default \
      /d 1280x1024 /f >/dev/null
    touch "$WINEPREFIX/.tarnwick-desktop"
  fi
}

tw_winelib_build() {
  if [[ ! -f $root/build-winelib/build.ninja ]]; then
    cmake -S "$root" -B "$root/build-winelib" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-winelib.cmake >/dev/null
  fi
  cmake --build "$root/build-winelib" -j "${TW_JOBS:-4}" --target "$@"
}

tw_sample_database() {
  local file=$1
  rm -f "$file"
  mkdir -p "$(dirname "$file")"
  {
    echo "CREATE DATABASE '$file' USER 'SYSDBA' PASSWORD 'masterkey' DEFAULT CHARACTER SET UTF8;"
    cat "$root/lister/sample.sql"
  } >"$file.sql"
  isql-fb -q -ch UTF8 -b -i "$file.sql" >"$file.log" 2>&1 || { cat "$file.log"; return 1; }
  rm -f "$file.sql" "$file.log"
}

tw_wine_cleanup() {
  if [[ -n ${WINEPREFIX:-} ]]; then wineserver -k >/dev/null 2>&1 || true; fi
  if [[ -n $tw_xvfb_pid ]]; then kill "$tw_xvfb_pid" 2>/dev/null || true; fi
}
