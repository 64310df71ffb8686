#!/usr/bin/env bash
# make install as a user runs it, into a scratch DESTDIR with PREFIX=/usr/local: exactly the
# expected files land under usr/local (programs, manual pages, completion, documentation), the
# installed portprog runs from there, and make uninstall removes every one of them again.
# build/install_manifest.txt, which make uninstall reads, is kept as it was.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
manifest=$here/build/install_manifest.txt
restore() {
    if [ -f "$tmp/manifest" ]; then cp "$tmp/manifest" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$tmp"
}
[ -f "$manifest" ] && cp "$manifest" "$tmp/manifest"
trap restore EXIT
source "$here/tests/e2e/lib/checks.bash"
source "$here/tests/package/lib/tree.bash"

# Out of any make that runs this test: its flags and variables would reach this make too.
run_make() {
    env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$here" "$@" JOBS="${JOBS:-$(nproc)}" \
        > "$tmp/make.log" 2>&1 || { tail -n 30 "$tmp/make.log" >&2; fail "make $1 failed"; }
}

root=$tmp/root
run_make install DESTDIR="$root" PREFIX=/usr/local
check_tree "$root" usr/local
out=$("$root/usr/local/bin/portprog" --version) || fail "the installed portprog --version failed"
case "$out" in "portprog "*) ;; *) fail "the installed portprog --version said: $out" ;; esac

run_make uninstall DESTDIR="$root"
left=$(cd "$root" && find . ! -type d)
[ -z "$left" ] || fail "make uninstall left: $left"
echo "PASS"
