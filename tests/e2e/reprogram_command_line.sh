#!/usr/bin/env bash
# portprog --reprogram and --restore as the real program, against radiosim, from records put
# in register.db: the radio's block afterwards (radiosim's state file), the record each run
# adds, and the exit statuses: 0 done, 1 the radio refused or failed (a radio of another serial,
# no reply), 2 before any radio (no such record, an ambiguous start, the register off, a usage
# error).
set -euo pipefail
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/checks.bash"
source "$(dirname "$0")/lib/radiosim.bash"
command -v sqlite3 > /dev/null || fail "the sqlite3 command is needed (make deps)"
tmp="$(mktemp -d)"
trap 'e2e_stop_radiosim; rm -rf "$tmp"' EXIT
cd "$tmp"
"$bin/vtrconfig" --password DEMO12 --port 1 > /dev/null
printf 'com1 = %s/COM1\n' "$tmp" > site.cfg
e2e_radiosim "$bin" "$tmp" --kind portable --state radio.state

# The first run makes the register; it has no record yet.
expect 2 "$bin/portprog" --reprogram 0a1b2c3d
has err "portprog: no record 0a1b2c3d in register.db"

zeros() { printf '%0*d' "$1" 0; }
B="0504D2$(zeros 220)5445535420202020$(zeros 12)"  # prefix 5, ident 1234 of network "TEST"
D="1234$(zeros 250)"
# The block the radio had before: prefix 100, ident 10 of network "DEMO NET".
OLD="64000A$(zeros 220)44454D4F204E4554$(zeros 12)"
ONE=0a1b2c3d-0000-4000-8000-000000000001
OTHER=ffff0000-0000-4000-8000-000000000002
add() {  # add UUID SERIAL IDENT
    sqlite3 register.db "INSERT INTO records (uuid, time_ms, bench, program, version, port,
        device, operation, serial, radio_version, prefix, ident, network_name, fleet_file,
        fleet_sha256, network_file, network_sha256, payloads, backup, verify, result, shown)
        VALUES ('$1', 1, 'bench', 'portprog', '0.0G', 'COM1', '', 'program', '$2', '', 5, $3,
        'TEST    ', '', '', '', '', 'B $B' || char(10) || 'D $D',
        char(2) || '0207' || '$OLD' || char(3), '', 'ok', '')"
}
add "$ONE" 123456 1234
# Records of another radio, which holds ident 5/1235 by them.
add "$OTHER" 999999 1235
add ffff0000-0000-4000-8000-000000000003 999999 1235
block() { grep '^block = ' radio.state | cut -d' ' -f3; }
newest() {  # the register keeps payloads as hex of their bytes
    local hex
    hex=$(sqlite3 register.db "SELECT payloads FROM records ORDER BY id DESC LIMIT 1")
    printf '%s|' "$(sqlite3 -separator '|' register.db \
        "SELECT operation, result, serial FROM records ORDER BY id DESC LIMIT 1")"
    printf "$(printf '%s' "$hex" | sed 's/../\\x&/g')"
}

expect 0 "$bin/portprog" --reprogram 0A1B2C3D
has out "reprogram $ONE: ident 5/1234 of TEST: radio 123456: ok"
has err "portprog: programming radio 123456"
[ "$(block)" = "${B:0:248}" ] || fail "the radio keeps $(block)"
[ "$(newest)" = "program|ok|123456|B $B
D $D" ] || fail "the newest record: $(newest)"

expect 0 "$bin/portprog" --restore "${ONE:0:13}" --port com1
has out "restore $ONE: ident 100/10 of DEMO NET: radio 123456: ok - the network part (D) was not restored"
[ "$(block)" = "${OLD:0:248}" ] || fail "the radio keeps $(block)"
[ "$(newest)" = "restore|ok|123456|B $OLD" ] || fail "the newest record: $(newest)"

expect 1 "$bin/portprog" --reprogram "$OTHER"
has out "radio 123456: refused - radio 123456 is not the radio of the record (999999)"
[ "$(block)" = "${OLD:0:248}" ] || fail "sent to the wrong radio"
expect 0 "$bin/portprog" --reprogram "$OTHER" --force
[ "$(block)" = "${B:0:248}" ] || fail "--force sent nothing"

expect 2 "$bin/portprog" --restore ffff0000
has err "ffff0000 is the start of more than one record"
expect 2 "$bin/portprog" --reprogram
has err "--reprogram needs 1 value"
expect 2 "$bin/portprog" --restore "$ONE" --ident 5
has err "unknown option '--ident'"

e2e_stop_radiosim
e2e_radiosim "$bin" "$tmp" --kind portable --state radio.state --silent B
expect 1 "$bin/portprog" --reprogram "$ONE"
has out "radio 123456: b-no-reply - Portable did not reply"
[ "$(newest | cut -d'|' -f1-2)" = "program|b-no-reply" ] || fail "the newest record: $(newest)"

printf 'com1 = %s/COM1\nregister = off\n' "$tmp" > site.cfg
expect 2 "$bin/portprog" --restore "$ONE"
has err "the register is off (site.cfg register = off)"
echo PASS
