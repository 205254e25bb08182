#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, as root. Quick when all is there:
# only missing packages are fetched. Runs of several clones at once take turns (a lock of their
# own, and apt's lock waited for, not failed on).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config googletest libgtest-dev
  firebird3.0-server-core firebird3.0-server firebird3.0-utils libfbclient2 firebird-dev
  libsqlite3-dev sqlite3 zlib1g-dev libxml2 libxlsxwriter-dev python3-openpyxl unzip
  gnumeric libreoffice-calc-nogui
  clang libclang-rt-14-dev
  "$@"
)

missing_packages() {
  missing=()
  local p
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
}

missing_packages
if ((${#missing[@]})); then
  exec 9>/var/lock/tarnwick-deps.lock
  flock 9
  # Another run may have installed them while this one waited.
  missing_packages
fi
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  wait_lock=(-o DPkg::Lock::Timeout=900)
  for attempt in 1 2 3 4 5 6; do
    apt-get "${wait_lock[@]}" update -qq && break
    ((attempt < 6)) || exit 1
    sleep 10
  done
  apt-get "${wait_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
