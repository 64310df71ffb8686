#!/usr/bin/env bash
# The Windows zip: the programs of the cross-build, the README as text with CR LF line ends, and
# the demo's sample files (the network DEMO.NET and fleet DEMO.FLE that vtrsamples writes, run
# under wine; the S-record samples for engterm when srec_cat is there).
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
