#!/usr/bin/env bash
# The command lines: portprog and mobprog answer --help, --version and --ports without the
# screen, refuse other arguments and a broken site.cfg (a key given twice, a trace that is a
# FIFO) with status 2; --ports marks the port config.vtr selects, tries each device as the
# programs open it and names the group to join where permission is lacking; vtrconfig writes
# the 36-byte config.vtr, writes nothing for bad options, and over an existing one keeps what
# it is not given; the tools answer --help and --version as the programs do.
set -euo pipefail
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/checks.bash"
source "$(dirname "$0")/lib/radiosim.bash"
tmp="$(mktemp -d)"
trap 'e2e_stop_radiosim; rm -rf "$tmp"' EXIT
cd "$tmp"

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

# Over an existing config.vtr: the password, port and values not given are kept.
expect 0 "$bin/vtrconfig" --password demo12 --port 3 --value 1=300 --value 14=-2
expect 0 "$bin/vtrconfig" --port 2 --value 6=1030
has out "port 3 -> 2"
has out "value 6 0 -> 1030"
want="47404a443c232c01000000000000000006040000000000000000000000000000feff0200"
[ "$(od -An -tx1 -v config.vtr | tr -d ' \n')" = "$want" ] || fail "config.vtr bytes: $(od -An -tx1 config.vtr)"
expect 0 "$bin/vtrconfig" --password DEMO12 --port 2
has out "config.vtr unchanged"
expect 0 "$bin/vtrconfig" --password ABC123
has out "password changed"
[ "$(od -An -tx1 -v config.vtr | tr -d ' \n' | cut -c13-)" = "${want:12}" ] || fail "more than the password changed"
rm config.vtr

# The tools answer --help and --version alone, and refuse them among other arguments.
for tool in radiosim vtrconfig vtrsamples; do
    expect 0 "$bin/$tool" --help
    has out "Usage: $tool"
    has out "--version"
    expect 0 "$bin/$tool" --version
    [ "$(cat out)" = "$tool 1.0" ] || fail "$tool --version: $(cat out)"
    expect 2 "$bin/$tool" --version --help
    has err "$tool: one option at a time"
done
expect 2 "$bin/radiosim" --kind portable --help
has err "one option at a time"

# --ports: the port config.vtr selects is marked; a pseudo-terminal can be opened, /dev/null
# is no serial device.
e2e_radiosim "$bin" "$tmp" --kind portable
printf 'com1 = %s/COM1\ncom2 = /dev/null\n' "$tmp" > site.cfg
expect 0 "$bin/portprog" --ports
has out "  COM1  $tmp/COM1 -> /dev/pts/"
has out "present, can be opened"
has out "  COM2  /dev/null  present, not a serial device"
has out "no config.vtr here"
expect 0 "$bin/vtrconfig" --password DEMO12 --port 2
expect 0 "$bin/mobprog" --ports
has out "* COM2  /dev/null"
has out "* the port config.vtr selects (port number 2)"
grep -q "^\* COM1" out && fail "COM1 marked too: $(cat out)"
expect 0 "$bin/vtrconfig" --port 0
expect 0 "$bin/portprog" --ports
has out "* COM1  $tmp/COM1"
has out "(port number 0, taken as COM1)"
e2e_stop_radiosim

# A device this user may not open: the remedy names the device's own group (as a user without
# privileges; only root can set that up here).
if [ "$(id -u)" = 0 ] && command -v setpriv > /dev/null; then
    chmod 755 "$tmp"
    : > dev-group
    : > dev-owner
    chgrp dialout dev-group
    chmod 660 dev-group
    chmod 600 dev-owner
    chmod 644 config.vtr
    printf 'com1 = %s/dev-group\ncom2 = %s/dev-owner\n' "$tmp" "$tmp" > site.cfg
    chmod 644 site.cfg
    setpriv --reuid=65534 --regid=65534 --clear-groups "$bin/portprog" --ports > out 2> err < /dev/null ||
        fail "portprog --ports as nobody: $(cat err)"
    has out "COM1  $tmp/dev-group  present, no permission (Permission denied): join the device's group 'dialout' (sudo usermod -aG dialout"
    has out "COM2  $tmp/dev-owner  present, no permission (Permission denied): its mode 0600"
else
    echo "(permission case skipped: needs root and setpriv)"
fi
rm -f config.vtr

# site.cfg: a key given twice is a bad line; a trace that is a FIFO is refused, not waited on.
printf 'com1 = /dev/null\n\ncom1 = /dev/ttyS1\n' > site.cfg
expect 2 "$bin/portprog"
has err "site.cfg:3: com1: given twice (first on line 1)"
mkfifo trace.fifo
printf 'trace = trace.fifo\n' > site.cfg
expect 2 timeout 20 "$bin/portprog"
has err "site.cfg:1: trace: trace.fifo is a FIFO, not a regular file"
rm site.cfg
VTR_TRACE="$tmp" expect 2 timeout 20 "$bin/mobprog"
has err "VTR_TRACE: trace: $tmp is a directory, not a regular file"
echo "PASS"
