#!/usr/bin/env bash
# portprog --read and mobprog --read, the built programs against radiosim on a pseudo-terminal
# and without a terminal of their own: the read screen's values one a line or as one JSON
# object with status 0; a radio that does not answer status 1, the port and its device named;
# a refused argument or a missing config.vtr status 2; each read recorded in the register.
set -euo pipefail
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/checks.bash"
source "$(dirname "$0")/lib/radiosim.bash"
tmp="$(mktemp -d)"
trap 'e2e_stop_radiosim; rm -rf "$tmp"' EXIT
cd "$tmp"
printf 'com1 = %s/COM1\n' "$tmp" > site.cfg
"$bin/vtrconfig" --password DEMO12 --port 1 > /dev/null

# read_with PROGRAM KIND SERIAL NO-REPLY-TEXT
read_with() {
    local program=$1 kind=$2 serial=$3 silent=$4
    e2e_radiosim "$bin" "$tmp" --kind "$kind"
    expect 0 "$bin/$program" --read
    has out "Serial Number: $serial"
    has out "Indiv Ident: 1234"
    has out "DIRECTORY IDENTS 3: ST/0001"
    has out "Tel 1: PSTN/01234567"
    [ ! -s err ] || fail "$program --read wrote on standard error: $(cat err)"
    expect 0 "$bin/$program" --read --json
    has out "\"serial\": \"$serial\""
    has out '"ident": 1234'
    has out '"network": "DEMO NET"'
    [ "$(head -c 1 out)" = "{" ] && [ "$(tail -n 1 out)" = "}" ] || fail "not one object: $(cat out)"
    e2e_stop_radiosim

    e2e_radiosim "$bin" "$tmp" --kind "$kind" --silent '*'
    expect 1 "$bin/$program" --read --json
    has err "$program: COM1 ($tmp/COM1): $silent"
    [ ! -s out ] || fail "$program wrote values for a silent radio: $(cat out)"
    e2e_stop_radiosim

    expect 2 "$bin/$program" --read --fast
    has err "unknown option '--fast'"
    mv config.vtr config.away
    expect 2 "$bin/$program" --read
    has err "config.vtr"
    mv config.away config.vtr

    # The two reads and the one without a reply, in the register.
    expect 0 "$bin/$program" --register
    [ "$(grep -c "$program .* read  *$serial .* ok" out)" = 2 ] || fail "reads not recorded: $(cat out)"
    grep -q "$program .* read .* no-reply" out || fail "the silent read not recorded: $(cat out)"
}

read_with portprog portable 123456 "Portable did not reply"
read_with mobprog mobile 654321 "Mobile did not reply"
echo "PASS"
