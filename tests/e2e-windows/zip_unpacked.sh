#!/usr/bin/env bash
# The Windows zip as a user gets it: made by scripts/windows-zip.sh from this build, unpacked
# into a new folder, its programs run under wine from there (each says its version, needing no
# DLL beside it), vtrconfig writes a config.vtr in the samples folder; the README is text with
# CR LF line ends. Each .exe imports only DLLs of the system (its import table read with
# objdump), and the zip carries the bill of materials and the licences of what is compiled in.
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
# The DLLs every Windows since 7 has, which the programs and the libraries linked in may import.
allowed=" kernel32.dll msvcrt.dll user32.dll advapi32.dll shell32.dll ws2_32.dll secur32.dll crypt32.dll gdi32.dll "
objdump=$(command -v x86_64-w64-mingw32-objdump || command -v objdump) || fail "no objdump"
for exe in "$top"/*.exe; do
    dlls=$("$objdump" -p "$exe" | awk '/DLL Name:/ {print tolower($3)}')
    [ -n "$dlls" ] || fail "objdump found no imports in $exe"
    for dll in $dlls; do
        case "$allowed" in *" $dll "*) ;; *) fail "$(basename "$exe") imports $dll, not a system DLL" ;; esac
    done
done
# The bill: a line for each source file (package version suite file sha256).
bom="$top/bill-of-materials.txt"
[ -s "$bom" ] || fail "no bill-of-materials.txt in the zip"
grep -q '^sqlite [0-9.]* npm:[^ ]* [^ ]* [0-9a-f]\{64\}'$'\r''$' "$bom" || fail "the bill has no SQLite line: $(cat "$bom")"
grep -q 'public domain' "$top/licences/SQLite.txt" || fail "no word that SQLite is public domain"
if grep -q '^VTR_POSTGRES:BOOL=ON$' "$bin/../CMakeCache.txt"; then
    for package in postgresql-15 openssl; do
        grep -q "^$package [^ ]* bookworm\(-security\)\? [^ ]*\.dsc [0-9a-f]\{64\}"$'\r''$' "$bom" \
            || fail "the bill has no .dsc of $package: $(cat "$bom")"
        grep -q "^$package [^ ]* [^ ]* [^ ]*\.orig\.tar\.[a-z0-9]* [0-9a-f]\{64\}"$'\r''$' "$bom" \
            || fail "the bill has no source of $package: $(cat "$bom")"
    done
    grep -q "Apache License" "$top/licences/OpenSSL.txt" || fail "no licence of OpenSSL in the zip"
    grep -q "PostgreSQL Database Management System" "$top/licences/PostgreSQL.txt" \
        || fail "no licence of PostgreSQL in the zip"
    # libpq is compiled in: its name of the password file is there.
    grep -qa 'pgpass.conf' "$top/portprog.exe" || fail "portprog.exe has no libpq in it"
fi
cd "$top/samples"
"$here/scripts/wine-run.sh" ../vtrconfig.exe --password DEMO12 --port 1 > /dev/null
[ -s config.vtr ] || fail "vtrconfig.exe wrote no config.vtr"
echo "PASS"
