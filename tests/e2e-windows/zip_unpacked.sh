#!/usr/bin/env bash
# The Windows zip as a user gets it: made by scripts/windows-zip.sh from this build, unpacked
# into a new folder, its programs run under wine from there (each says its version, needing no
# DLL beside it), vtrconfig writes a config.vtr in the samples folder; the README is text with
# CR LF line ends.
set -euo pipefail
bin="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
source "$here/tests/e2e/lib/checks.bash"

zip=$(bash "$here/scripts/windows-zip.sh" "$bin/..")
cd "$tmp"
unzip -q "$zip"
top=vantora-suite-windows-x64
for program in portprog mobprog engterm vtrconfig; do
    [ -f "$top/$program.exe" ] || fail "$program.exe is not in the zip"
    out=$("$here/scripts/wine-run.sh" "$top/$program.exe" --version 2>&1 | tr -d '\r')
    case "$out" in "$program "*) ;; *) fail "$program.exe --version said: $out" ;; esac
done
[ -s "$top/samples/DEMO.NET" ] && [ -s "$top/samples/DEMO.FLE" ] || fail "no sample network and fleet"
head -n 1 "$top/README.txt" | grep -q $'\r$' || fail "README.txt has no CR LF line ends"
# Unpacked beside nothing else: no DLL but the system's is needed.
ls "$top" | grep -qi '\.dll$' && fail "a DLL in the zip: $(ls "$top")"
cd "$top/samples"
"$here/scripts/wine-run.sh" ../vtrconfig.exe --password DEMO12 --port 1 > /dev/null
[ -s config.vtr ] || fail "vtrconfig.exe wrote no config.vtr"
echo "PASS"
