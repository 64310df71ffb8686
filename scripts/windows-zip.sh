#!/usr/bin/env bash
# The Windows zip: the programs of the cross-build, the README as text with CR LF line ends, the
# demo's sample files (the network DEMO.NET and fleet DEMO.FLE that vtrsamples writes, run
# under wine; the S-record samples for engterm when srec_cat is there), the bill of materials of
# the third-party code compiled in and the licences of that code.
#   scripts/windows-zip.sh BUILD-DIR   writes BUILD-DIR/vantora-suite-windows-x64.zip
set -euo pipefail
build=$(cd "${1:?usage: windows-zip.sh BUILD-DIR}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
name=vantora-suite-windows-x64
stage=$(mktemp -d)
own_prefix=""
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX=$stage/wine
  own_prefix=1
fi
cleanup() {
  if [ -n "$own_prefix" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  rm -rf "$stage"
}
trap cleanup EXIT
mkdir -p "$stage/$name/samples"
for program in portprog mobprog engterm vtrconfig radiosim; do
  # radiosim only where it was built.
  if [ -f "$build/bin/$program.exe" ]; then cp "$build/bin/$program.exe" "$stage/$name/"; fi
done
for program in portprog mobprog engterm vtrconfig; do
  [ -f "$stage/$name/$program.exe" ] || { echo "windows-zip: $build/bin/$program.exe is missing" >&2; exit 1; }
done
sed 's/$/\r/' "$here/README.md" > "$stage/$name/README.txt"
# What is compiled in besides the suite's own code: SQLite always, libpq and OpenSSL in a build
# with the PostgreSQL client (scripts/third-party.sh wrote their bill and licences).
mkdir -p "$stage/$name/licences"
bom=$stage/$name/bill-of-materials.txt
echo "# package version source file sha256" > "$bom"
bash "$here/scripts/sqlite-source.sh" --bom >> "$bom"
echo "SQLite is in the public domain: it needs no licence." > "$stage/$name/licences/SQLite.txt"
if grep -q '^VTR_POSTGRES:BOOL=ON$' "$build/CMakeCache.txt"; then
  third=$build/third/windows
  [ -s "$third/bill-of-materials.txt" ] || { echo "windows-zip: no $third/bill-of-materials.txt (scripts/third-party.sh)" >&2; exit 1; }
  grep -v '^#' "$third/bill-of-materials.txt" >> "$bom"
  for licence in OpenSSL PostgreSQL; do
    [ -s "$third/licences/$licence.txt" ] || { echo "windows-zip: no licence of $licence in $third" >&2; exit 1; }
    sed 's/\r*$/\r/' "$third/licences/$licence.txt" > "$stage/$name/licences/$licence.txt"
  done
fi
sed -i 's/$/\r/' "$bom" "$stage/$name/licences/SQLite.txt"
(cd "$stage/$name/samples" && "$here/scripts/wine-run.sh" "$build/bin/vtrsamples.exe" > /dev/null)
for f in DEMO.NET DEMO.FLE; do
  [ -s "$stage/$name/samples/$f" ] || { echo "windows-zip: vtrsamples.exe wrote no $f" >&2; exit 1; }
done
if command -v srec_cat > /dev/null 2>&1; then
  bash "$here/scripts/engterm-samples.sh" "$stage/$name/samples"
fi
rm -f "$build/$name.zip"
(cd "$stage" && zip -q -r -X "$build/$name.zip" "$name")
echo "$build/$name.zip"
