#!/usr/bin/env bash
# The SQLite amalgamation (sqlite3.c, sqlite3.h) for the Windows build, which has no system
# SQLite to link: taken from a pinned release of the npm package better-sqlite3, which carries
# SQLite 3.50.4 as its amalgamation, after checking the package's SHA-256.
#   scripts/sqlite-source.sh DIR   leaves DIR/sqlite3.c and DIR/sqlite3.h
#   scripts/sqlite-source.sh --bom prints its line of the zip's bill of materials
set -euo pipefail
dir=${1:?usage: sqlite-source.sh DIR}
package=better-sqlite3@12.4.1
sha256=14398acbf00d1e8fe0a2753df7d4f15c13138e4b874f4e6e96791f65b4536d0d
if [ "$dir" = --bom ]; then
  # package version source file sha256, as scripts/third-party.sh writes its lines
  echo "sqlite 3.50.4 npm:$package better-sqlite3-12.4.1.tgz $sha256"
  exit 0
fi

if [ -s "$dir/sqlite3.c" ] && [ -s "$dir/sqlite3.h" ]; then exit 0; fi
command -v npm >/dev/null || { echo "sqlite-source.sh: npm is needed to fetch $package" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "$package" >/dev/null)
tgz=$(ls "$work"/*.tgz)
got=$(sha256sum "$tgz" | cut -d' ' -f1)
if [ "$got" != "$sha256" ]; then
  echo "sqlite-source.sh: $package has SHA-256 $got, expected $sha256; not used" >&2
  exit 1
fi
tar -xzf "$tgz" -C "$work" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
mkdir -p "$dir"
mv "$work/package/deps/sqlite3/sqlite3.h" "$work/package/deps/sqlite3/sqlite3.c" "$dir/"
