#!/usr/bin/env bash
# The command lines: portprog and mobprog answer --help, --version and --ports without the
# screen, refuse other arguments and a broken site.cfg with status 2; vtrconfig writes the
# 36-byte config.vtr and writes nothing for bad options.
set -euo pipefail
bin="$(cd "$1" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

fail() { echo "FAIL: $*" >&2; exit 1; }
# expect STATUS COMMAND...: runs it (output in out/err) and checks the exit status.
expect() {
    local want=$1 got=0
    shift
    "$@" > out 2> err < /dev/null || got=$?
    [ "$got" = "$want" ] || fail "$* ended with $got, not $want: $(cat err)"
}
has() { grep -qF -- "$2" "$1" || fail "$1 lacks '$2': $(cat "$1")"; }

for prog in portprog mobprog; do
    expect 0 "$bin/$prog" --help
    has out "--ports"
    expect 0 "$bin/$prog" --version
    has out "$prog"
    expect 2 "$bin/$prog" --frobnicate
    has err "unknown argument '--frobnicate'"
    printf 'com1 = %s/nothing-here\ncom2 = /dev/null\n' "$tmp" > site.cfg
    expect 0 "$bin/$prog" --ports
    has out "COM1  $tmp/nothing-here  missing"
    has out "COM2  /dev/null"
    VTR_COM3="$tmp/env-port" expect 0 "$bin/$prog" --ports
    has out "COM3  $tmp/env-port"
    printf '# site\ncom1 = /dev/ttyS0\nbaud = 9600\n' > site.cfg
    expect 2 "$bin/$prog"
    has err "site.cfg:3: unknown key 'baud'"
    rm site.cfg
done

# vtrconfig: DEMO12 with the default scramble table 3,5,7,11,13,17; value 1 = 300 and
# value 14 = -2 as 16-bit little-endian; port 3 last.
expect 0 "$bin/vtrconfig" --password demo12 --port 3 --value 1=300 --value 14=-2
[ "$(stat -c %s config.vtr)" = 36 ] || fail "config.vtr is not 36 bytes"
want="47404a443c232c01000000000000000000000000000000000000000000000000feff0300"
[ "$(od -An -tx1 -v config.vtr | tr -d ' \n')" = "$want" ] || fail "config.vtr bytes: $(od -An -tx1 config.vtr)"

# site.cfg's scramble table is used.
printf 'password_scramble = 0,0,0,0,0,0\n' > site.cfg
expect 0 "$bin/vtrconfig" --password ABCdef
[ "$(head -c 6 config.vtr)" = "ABCDEF" ] || fail "password not stored upper-cased with the site table"
rm site.cfg config.vtr

# Each case: the arguments separated by "|".
for bad in "--password|DEMO1" "--password|DEMO123" $'--password|DEM\tO1' "--password|DEMO12|--port|5" \
    "--password|DEMO12|--port|-1" "--password|DEMO12|--value|15=1" "--password|DEMO12|--value|1=32768" \
    "--password|DEMO12|--value|1" "--password|DEMO12|--colour|3" "--port|1" "--password"; do
    IFS='|' read -r -a args <<< "$bad"
    expect 2 "$bin/vtrconfig" "${args[@]}"
    has err "vtrconfig: "
    [ ! -e config.vtr ] || fail "config.vtr written for: $bad"
done
expect 0 "$bin/vtrconfig" --help
has out "--value N=V"
echo "PASS"
