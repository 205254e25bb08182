#!/usr/bin/env bash
# Runs the Windows builds under Wine on a virtual X display (Xvfb):
#  - host64 / host32: tw_win_host loads Tarnwick.wlx64 (64-bit Wine) and Tarnwick.wlx (32-bit
#    Wine) as the Lister does and calls the exported functions;
#  - os64 / os32 / oswl: tw_win_ostest checks os/win32 against Wine's Windows API, as a Windows
#    program of either width and as a Winelib program (where the Linux Firebird client is
#    loaded with dlopen);
#  - peers64 / peers32 / peerswl: tw_win_peerstest drives forms of the class library over
#    os/win32 with real window messages (pictures: build-wine/scratch/peers*/ *.png);
#  - lister-<journey>: tarnwick-lister, the Winelib Lister, runs the user sessions (journeys) that
#    `tarnwick-lister --list` names (lister/journeys.cpp keeps the list) against a sample database
#    made by the embedded Firebird engine (pictures: build-wine/lister-*.png); the files that the
#    export sessions write through the system's save dialog are then read back: the SQLite file
#    of lister-sqlite by the sqlite3 tool (lister-sqlite-file), the XLSX file of lister-export by
#    openpyxl (lister-export-xlsx);
#  - lister-longpath: the browse session on a copy of the sample database under a Unix name of
#    300 characters;
#  - lister-languages-de / lister-languages-ru: the "languages" session under a German and a
#    Russian locale: the grid's texts in that language (pictures: build-wine/lister-languages-*);
#  - lister-login: test_winjourney (a native GoogleTest program, tests/winjourney) starts the
#    test Firebird server, which refuses the viewer's login, and runs tarnwick-lister's "login"
#    journey against it: the login dialog comes up, is answered with a password, Cancel, Esc
#    and too long or non-ASCII names (pictures: build-wine/lister-login-*.png).
# Builds what is missing first (scripts/cross.sh, build-winelib). The Wine prefix lives in
# build-wine/ and is made once; later runs reuse it.
#
#   bash scripts/wine-tests.sh
# The 32-bit runs (and the i386 packages they need) are made only on a machine that runs 32-bit
# programs; elsewhere they are skipped, which the script says where it happens and in its last
# line. Tarnwick.wlx is built and its tables checked either way. TW_WINE32=0 leaves them out too;
# TW_FORCE_NO_WINE32=1 makes the machine count as one without 32-bit support (see
# scripts/wine-env.sh). TW_JOURNEYS names the lister sessions to run (by default every journey of
# `tarnwick-lister --list` but "login", which lister-login runs, and "longpath");
# TW_LOGIN=0 leaves out lister-login, whose test program comes from the native build in
# TW_NATIVE_BUILD (build/, made when missing).
# Exit code 0 when every program passed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
with32=${TW_WINE32:-1}
with_login=${TW_LOGIN:-1}
skipped=
native=${TW_NATIVE_BUILD:-build}
source scripts/wine-env.sh
trap tw_wine_cleanup EXIT

if ((with32)); then
  tw_wine_packages 32
  if ((!tw_wine32_ok)); then
    with32=0
    skipped="32-bit runs skipped: $tw_wine32_why"
  fi
else
  tw_wine_packages
  skipped="32-bit runs skipped: TW_WINE32=0"
fi
if [[ -n $skipped ]]; then echo "$skipped"; fi
bash scripts/cross.sh
tw_winelib_build tw_win_ostest tw_win_peerstest tarnwick-lister
if ((with_login)); then
  if [[ ! -f $native/CMakeCache.txt ]]; then
    cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  # test_winjourney is a test program: the tests on, whatever an earlier configure chose.
  cmake -S . -B "$native" -DTW_BUILD_TESTS=ON >/dev/null
  cmake --build "$native" -j "${TW_JOBS:-4}" --target test_winjourney
fi

state=$root/build-wine
rm -rf "$state/scratch"
mkdir -p "$state/scratch"
tw_wine_display own
tw_wine_prefix "$state/prefix"
tw_sample_database "$state/sample.fdb"

# The journeys tarnwick-lister knows, but "login" (lister-login below runs it against the test
# server), and the browse journey on a long path.
if [[ -v TW_JOURNEYS ]]; then
  journeys=$TW_JOURNEYS
else
  known=$(build-winelib/tarnwick-lister.exe --list 2>/dev/null | tr -d '\r') || true
  if [[ -z $known ]]; then
    echo "tarnwick-lister --list printed no journeys"
    exit 1
  fi
  journeys=
  for journey in $known; do
    [[ $journey == login ]] || journeys+="$journey "
  done
  journeys+=longpath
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
# Each host is also given the other width's DLL: the plug-in must refuse it as its client library.
run host64 "$tw_wine64" build-win64/tw_win_host.exe "$(winpath "$root/build-win64/Tarnwick.wlx64")" \
  "$scratch\\host64" "$(winpath "$state/sample.fdb")" "$(winpath "$root/build-win32/Tarnwick.wlx")"
run os64 "$tw_wine64" build-win64/tw_win_ostest.exe "$scratch\\os64"
run peers64 "$tw_wine64" build-win64/tw_win_peerstest.exe "$scratch\\peers64"
if ((with32)); then
  run host32 "$tw_wine32" build-win32/tw_win_host.exe "$(winpath "$root/build-win32/Tarnwick.wlx")" \
    "$scratch\\host32" "$(winpath "$state/sample.fdb")" "$(winpath "$root/build-win64/Tarnwick.wlx64")"
  run os32 "$tw_wine32" build-win32/tw_win_ostest.exe "$scratch\\os32"
  run peers32 "$tw_wine32" build-win32/tw_win_peerstest.exe "$scratch\\peers32"
else
  echo "== host32, os32, peers32: $skipped"
fi
run oswl build-winelib/tw_win_ostest.exe "$scratch\\winelib"
run peerswl build-winelib/tw_win_peerstest.exe "$scratch\\peerswl"
# A copy of the sample database under a Unix name of exactly 300 characters.
long_sample() {
  local base=$state/scratch/long
  local rest=$((300 - ${#base} - 1))
  local dir=$(((rest - 12) < 200 ? rest - 12 : 200))
  local file=$((rest - dir - 1 - 4))
  local name
  name=$base/$(printf "%${dir}s" | tr ' ' d)/$(printf "%${file}s" | tr ' ' n).fdb
  mkdir -p "$(dirname "$name")"
  cp "$state/sample.fdb" "$name"
  echo "$name"
}
# The "languages" journey under a German and a Russian locale. Wine takes the user's interface
# language from the locale (LC_ALL here), and glibc knows a locale only once it is generated:
# both are generated from Debian's locale sources (package locales) into build-wine/locales,
# where LOCPATH points glibc, so the system's own locales stay as they are.
languages_journey() {
  local locales=$state/locales spec locale abbr short
  for spec in de_DE:DEU ru_RU:RUS; do
    locale=${spec%%:*}
    abbr=${spec##*:}
    short=${locale%%_*}
    if [[ ! -f $locales/$locale.UTF-8/LC_MESSAGES/SYS_LC_MESSAGES ]]; then
      mkdir -p "$locales"
      localedef -i "$locale" -f UTF-8 "$locales/$locale.UTF-8" >"$state/localedef-$short.log" 2>&1 || true
    fi
    if [[ ! -f $locales/$locale.UTF-8/LC_MESSAGES/SYS_LC_MESSAGES ]]; then
      echo "== lister-languages-$short: the locale $locale.UTF-8 cannot be generated:"
      sed 's/^/   /' "$state/localedef-$short.log"
      failures+=("lister-languages-$short (no locale)")
      continue
    fi
    run "lister-languages-$short" env LOCPATH="$locales" LC_ALL="$locale.UTF-8" TW_LANGUAGE="$abbr" \
      build-winelib/tarnwick-lister.exe --journey languages \
      --screenshot "$state/lister-languages-$short.png" "$state/sample.fdb"
  done
}
for journey in $journeys; do
  if [[ $journey == languages ]]; then
    languages_journey
  elif [[ $journey == longpath ]]; then
    run lister-longpath build-winelib/tarnwick-lister.exe --journey browse \
      --screenshot "$state/lister-longpath.png" "$(long_sample)"
  else
    run "lister-$journey" build-winelib/tarnwick-lister.exe --journey "$journey" \
      --screenshot "$state/lister-$journey.png" "$state/sample.fdb"
  fi
done
# The SQLite file that the "sqlite" journey wrote, as the sqlite3 tool reads it.
if [[ " $journeys " == *" sqlite "* ]]; then
  rows=$(sqlite3 "$state/lister-sqlite.sqlite3" "select count(*) from CUSTOMERS" 2>&1) || true
  echo "== lister-sqlite-file: sqlite3 reads $rows rows of CUSTOMERS"
  [[ $rows == 12 ]] || failures+=("lister-sqlite-file ($rows)")
fi
# The XLSX file that the "export" journey wrote, as openpyxl reads it.
if [[ " $journeys " == *" export "* ]]; then
  sheet=$(/usr/bin/python3 - "$state/lister-export.xlsx" 2>&1 <<'PY'
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book["Sheet1"]
rows = list(sheet.iter_rows(values_only=True))
assert book.sheetnames == ["Sheet1"], book.sheetnames
assert rows[0] == ("ID", "NAME", "CITY", "COUNTRY", "EMAIL", "SINCE"), rows[0]
assert rows[1][:2] == (1, "Ana Ribeiro"), rows[1]
assert rows[2][1] == "Bj\u00f6rn Lindqvist", rows[2]
print(f"{len(rows) - 1} rows of CUSTOMERS")
PY
  ) || true
  echo "== lister-export-xlsx: openpyxl reads ${sheet//$'\n'/ / }"
  [[ $sheet == "12 rows of CUSTOMERS" ]] || failures+=("lister-export-xlsx")
fi
if ((with_login)); then
  rm -f "$state"/lister-login-*.png
  run lister-login env TW_LISTER="$root/build-winelib/tarnwick-lister.exe" TW_SCREENSHOTS="$state" \
    "$native/test_winjourney"
fi

if ((${#failures[@]})); then
  echo "Wine tests FAILED: ${failures[*]}${skipped:+; $skipped}"
  exit 1
fi
echo "Wine tests passed${skipped:+; $skipped}"
