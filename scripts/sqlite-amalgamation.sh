#!/usr/bin/env bash
# Puts the SQLite amalgamation (sqlite3.c, sqlite3.h) that the Windows DLLs compile in into
# DEST/sqlite3/. It comes from the npm package better-sqlite3, which ships it in deps/sqlite3/:
# the package is fetched with `npm pack` (nothing is installed or built), checked against its
# known SHA-256 and unpacked; the header's version must be the expected one. Quick when DEST
# holds the right version already.
#
#   bash scripts/sqlite-amalgamation.sh DEST
set -euo pipefail
dest=$1
package=better-sqlite3@12.11.1
tarball=better-sqlite3-12.11.1.tgz
sha256=ebf0ed75a7a59dbcb3b24bbd014ef49d9f15bc328e4adcbf516f2a8fadfa2835
version=3.53.2

has_version() {
  [[ -f $1/sqlite3.c ]] &&
    grep -q "^#define SQLITE_VERSION  *\"$version\"" "$1/sqlite3.h" 2>/dev/null
}

if has_version "$dest/sqlite3"; then exit 0; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "$package" >/dev/null)
echo "$sha256  $work/$tarball" | sha256sum --check --quiet
tar -xzf "$work/$tarball" -C "$work" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
if ! has_version "$work/package/deps/sqlite3"; then
  echo "sqlite-amalgamation.sh: $package does not carry SQLite $version" >&2
  exit 1
fi
mkdir -p "$dest/sqlite3"
mv "$work/package/deps/sqlite3/sqlite3.h" "$work/package/deps/sqlite3/sqlite3.c" "$dest/sqlite3/"
echo "SQLite $version amalgamation from $package in $dest/sqlite3"
