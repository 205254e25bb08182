#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, as root. Quick when all is there:
# only missing packages are fetched.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config googletest libgtest-dev
  firebird3.0-server-core firebird3.0-server firebird3.0-utils libfbclient2 firebird-dev
  libsqlite3-dev sqlite3 zlib1g-dev libxml2
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
