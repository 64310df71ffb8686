#!/usr/bin/env bash
# The .deb that make package left in BUILD-DIR (argument 1), as apt would install it: unpacked
# with dpkg -x it holds exactly the expected files under usr, its programs run from there, its
# changelog ends at this version; the control fields name the package, its version, maintainer
# and the libraries dpkg-shlibdeps found; owners and modes are Debian's; lintian finds no error
# (its warnings are shown).
set -euo pipefail
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
source "$here/tests/e2e/lib/checks.bash"
source "$here/tests/package/lib/tree.bash"

version=$(sed -n 's/^project(vantora_suite VERSION \([0-9.]*\) .*/\1/p' "$here/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
deb=$build/vantora-suite_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb: make package makes it"

dpkg -x "$deb" "$tmp/root"
check_tree "$tmp/root" usr
out=$("$tmp/root/usr/bin/portprog" --version) || fail "portprog --version failed"
case "$out" in "portprog "*) ;; *) fail "portprog --version said: $out" ;; esac
out=$("$tmp/root/usr/bin/radiosim" --help) || fail "radiosim --help failed"
case "$out" in "Usage: radiosim "*) ;; *) fail "radiosim --help said: $out" ;; esac

# The changelog's latest entry is this version.
changelog=$tmp/root/usr/share/doc/vantora-suite/changelog.gz
logged=$(zcat "$changelog" | dpkg-parsechangelog -l - -S Version) || fail "the changelog does not parse"
[ "$logged" = "$version" ] || fail "the changelog's latest entry is $logged, the package $version"

field() { dpkg-deb -f "$deb" "$1"; }
for want in "Package vantora-suite" "Version $version" "Section hamradio" "Priority optional"; do
    [ "$(field "${want% *}")" = "${want#* }" ] || fail "${want% *}: $(field "${want% *}"), not ${want#* }"
done
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
# The programs' shared libraries, as dpkg-shlibdeps names their packages.
depends=$(field Depends)
for lib in libc6 libstdc++6 libncursesw6 libsqlite3-0 libpq5; do
    [[ ", $depends," == *", $lib ("* ]] || fail "Depends: $depends lacks $lib (with its version)"
done
# A summary, then a long description of several lines, none past 79 characters.
description=$(field Description)
[ "$(echo "$description" | wc -l)" -ge 5 ] || fail "no long description: $description"
long=$(echo "$description" | awk 'length > 79')
[ -z "$long" ] || fail "Description lines over 79 characters: $long"

# Every member owned by root; folders 0755, the programs 0755, every other file 0644; the same
# 0644 for the control files.
bad=$( { dpkg-deb -c "$deb"; dpkg-deb --ctrl-tarfile "$deb" | tar -tvf -; } |
    awk '{ path = $6; mode = $1
           want = mode ~ /^d/ ? "drwxr-xr-x" : path ~ /^\.\/usr\/bin\// ? "-rwxr-xr-x" : "-rw-r--r--"
           if (mode != want || $2 != "root/root") print }')
[ -z "$bad" ] || fail "owners or modes not as Debian wants them:"$'\n'"$bad"

# lintian: an error fails the test, warnings are listed for the reader.
rc=0
lintian --fail-on error "$deb" > "$tmp/lintian" 2> "$tmp/lintian.err" || rc=$?
cat "$tmp/lintian"
if [ $rc -ne 0 ] || grep -q '^E:' "$tmp/lintian"; then
    cat "$tmp/lintian.err" >&2
    fail "lintian found errors (exit $rc)"
fi
echo "PASS"
