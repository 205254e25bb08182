# Sourced by scripts/wine-tests.sh and scripts/lister.sh: the Wine packages, a display, the Wine
# prefix and the Winelib build.
#
#   tw_wine_packages [32]     installs Wine, Xvfb, Wine's fonts and the locales' sources; with "32"
#                             also the 32-bit Wine, when this machine can run 32-bit programs
#                             (sets tw_wine32_ok, 1 or 0, and tw_wine32_why, why not)
#   tw_wine_display [own]     a display: a virtual one of our own (Xvfb), unless "own" is not
#                             asked and $DISPLAY is set, in which case the user's display is used
#   tw_wine_prefix PREFIX     exports WINEPREFIX and makes the prefix once (later runs reuse it);
#                             on a display of our own, all windows go into Wine's virtual desktop
#   tw_winelib_build TARGET.. builds targets of the Winelib build (build-winelib/)
#   tw_sample_database FILE  makes the sample database (lister/sample.sql) with isql-fb
# The caller sets `root` (the repository) first; an EXIT trap of the caller calls tw_wine_cleanup.
#
# Every 64-bit Wine call goes through the 64-bit loader and server by name ($tw_wine64,
# WINELOADER, WINESERVER): once the 32-bit Wine is installed, Debian's `wine`, `wineboot` and
# Winelib starters pick the 32-bit loader, which a machine without 32-bit support cannot start
# ("Exec format error"). Only the 32-bit runs use $tw_wine32, and only when tw_wine32_ok is 1.
#
# TW_FORCE_NO_WINE32=1 makes this machine count as one that cannot run 32-bit programs: the
# 32-bit runs are skipped, and Debian's `wine` and `wine-stable` starters, the way in for
# everything that does not name the 64-bit loader, fail on the PATH as they do there.

tw_xvfb_pid=
tw_own_display=0
tw_wine64=/usr/lib/wine/wine64
tw_wine32=/usr/lib/wine/wine
tw_wineserver=/usr/lib/wine/wineserver64
tw_wine32_ok=0
tw_wine32_why="the 32-bit Wine was not asked for"

# Runs a 32-bit x86 program of 96 bytes, written here, that exits with status 42: only a machine
# that runs 32-bit programs returns that. (A kernel without 32-bit support refuses it with "Exec
# format error" before anything of it runs.)
tw_runs_32bit() {
  local probe=$root/build-wine/probe32
  mkdir -p "$root/build-wine"
  # ELF header (entry 0x08048054, one program header), the program header (one loadable
  # read+execute segment of 0x60 bytes at 0x08048000), then: mov eax, 1; mov ebx, 42; int 0x80.
  printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00'\
'\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00'\
'\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08'\
'\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00'\
'\xb8\x01\x00\x00\x00\xbb\x2a\x00\x00\x00\xcd\x80' >"$probe"
  chmod +x "$probe"
  local rc=0
  "$probe" 2>/dev/null || rc=$?
  ((rc == 42))
}

# Decides once whether the 32-bit runs can be made, and why not.
tw_probe_wine32() {
  tw_wine32_ok=0
  if [[ ${TW_FORCE_NO_WINE32:-0} == 1 ]]; then
    tw_wine32_why="this machine cannot run 32-bit programs (TW_FORCE_NO_WINE32=1)"
  elif ! tw_runs_32bit; then
    tw_wine32_why="this machine cannot run 32-bit programs (a 32-bit test program does not start)"
  else
    tw_wine32_ok=1
    tw_wine32_why=
  fi
}

tw_wine_packages() {
  # locales: the sources of the locales that the "languages" journey runs under.
  local packages=(wine wine64 wine64-tools xvfb fonts-wine locales)
  if [[ ${1:-} == 32 ]]; then
    tw_probe_wine32
    if ((tw_wine32_ok)); then
      # Debian's 32-bit Wine is an i386 package: the i386 architecture must be enabled for it.
      if ! dpkg --print-foreign-architectures | grep -qx i386; then
        echo "Enabling the i386 architecture for 32-bit Wine"
        dpkg --add-architecture i386
      fi
      packages+=(wine32:i386)
    fi
  fi
  bash "$root/scripts/deps.sh" "${packages[@]}"
  if [[ ${1:-} == 32 ]] && ((tw_wine32_ok)); then
    # The installed loader must start too (its own libraries, the i386 C library).
    local version
    if ! version=$(timeout 60 "$tw_wine32" --version 2>&1) || [[ $version != wine-* ]]; then
      tw_wine32_ok=0
      version=${version%%$'\n'*}
      tw_wine32_why="the 32-bit Wine loader does not start: ${version:-no output}"
    fi
  fi
  if [[ ${TW_FORCE_NO_WINE32:-0} == 1 ]]; then
    # The starters that would pick the 32-bit loader fail as on a machine that cannot start it.
    local shims=$root/build-wine/no32-bin name
    mkdir -p "$shims"
    for name in wine wine-stable; do
      printf '#!/bin/sh\necho "exec: %s: Exec format error (TW_FORCE_NO_WINE32=1)" >&2\nexit 126\n' \
        "$tw_wine32" >"$shims/$name"
      chmod +x "$shims/$name"
    done
    export PATH=$shims:$PATH
  fi
  export WINELOADER=$tw_wine64 WINESERVER=$tw_wineserver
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
    timeout 300 "$tw_wine64" wineboot -u >"$WINEPREFIX.wineboot.log" 2>&1 ||
      { cat "$WINEPREFIX.wineboot.log"; return 1; }
    timeout 120 "$tw_wineserver" -w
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
  "$tw_wineserver" -p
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
  if [[ -n ${WINEPREFIX:-} ]]; then "$tw_wineserver" -k >/dev/null 2>&1 || true; fi
  if [[ -n $tw_xvfb_pid ]]; then kill "$tw_xvfb_pid" 2>/dev/null || true; fi
}
