#!/usr/bin/env bash
# Two benches on one PostgreSQL register over TLS (sslmode=verify-full against the test server's
# authority, the password from the password file): portprog.exe under wine programs radiosim's
# portable through COM5 with the ident 5/1234, and its record is on the server; then portprog of
# the Linux build, in tmux, on another simulated portable (serial 654321) with the same register,
# is asked before it sends the ident: row 23 names the first radio, 123456; No leaves the radio
# as it was, and the register holds the refused run beside the first.
#   tests/e2e-windows/portprog_tls_register.sh WINDOWS-BIN [LINUX-BIN]
# LINUX-BIN (radiosim, portprog) is, when not given, $VTR_LINUX_BIN or else build/bin of the
# source tree. The server is the one scripts/pg-test-server-wine.sh started in $VTR_PG_STATE.
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
source "$src/tests/e2e/lib/tmux.bash"
source "$src/tests/e2e/lib/fleet-files.bash"
win_bin="$(cd "$1" && pwd)" || fail "no Windows programs in '$1'"
linux_dir="${2:-${VTR_LINUX_BIN:-$src/build/bin}}"
for prog in radiosim portprog; do
    [ -x "$linux_dir/$prog" ] || fail "no $prog in '$linux_dir' (the Linux build's bin directory)"
done
linux_bin="$(cd "$linux_dir" && pwd)"
state="${VTR_PG_STATE:-}"
for f in url tls-url tls-url-wine; do
    [ -s "$state/$f" ] || fail "no $f of the test server in '$state' (VTR_PG_STATE; run through ctest)"
done
command -v psql > /dev/null || fail "the psql command is needed (make deps)"

source "$src/tests/e2e-windows/lib/wine-com.bash"
wine_prefix_ready

# The register of this test alone: a schema of its own, as the search path of both benches' URL.
# The test itself looks through the server's Unix socket.
schema="e2e_tls_$$_$RANDOM"
sql() { psql -X -q -A -t -v ON_ERROR_STOP=1 -d "$(cat "$state/url")" -c "$1"; }
sql "CREATE SCHEMA $schema" || fail "the schema $schema could not be made"
drop_schema() { sql "DROP SCHEMA IF EXISTS $schema CASCADE" > /dev/null 2>&1 || true; }
trap 'drop_schema; e2e_cleanup' EXIT
in_schema="&options=-csearch_path%3D$schema"
records() {
    sql "SELECT string_agg(program || '|' || operation || '|' || result || '|' || serial || '|' ||
         prefix || '/' || ident, ',' ORDER BY id) FROM $schema.records"
}

# The bench under wine: portprog.exe with the URL that names its files by wine paths.
wine_work="$E2E_TMP/wine"
mkdir -p "$wine_work"
cd "$wine_work"
printf 'com1 = COM5\nregister = %s\n' "$(cat "$state/tls-url-wine")$in_schema" > site.cfg
wine_prog vtrconfig.exe --password DEMO12 --port 1 > vtrconfig.out 2>&1 ||
    fail "vtrconfig.exe under wine failed: $(cat vtrconfig.out)"
e2e_fleet_files "$wine_work"
wine_com_on_radio 5 "$wine_work" --kind portable --state "$wine_work/radio.state"
trap 'drop_schema; wine_com_restore' EXIT

expect 0 wine_prog portprog.exe --program --network TEST --fleet CUST1 --yes
has out "$(printf '5/1234\t123456\tok\t')"
! grep -qi "register" err || fail "portprog.exe --program told of the register: $(cat err)"
[ ! -e register.spool ] || fail "the record was spooled, not written: $(cat register.spool)"
grep -q '^block = 0504D2' radio.state || fail "the radio does not hold 5/1234: $(grep '^block' radio.state)"
[ "$(records)" = "portprog|program|ok|123456|5/1234" ] || fail "register rows: '$(records)'"
e2e_stop_radiosim

# The bench on Linux: portprog with the same register, its files by Linux paths, on a radio of
# another serial number.
work="$E2E_TMP/linux"
mkdir -p "$work"
printf 'com1 = %s\nregister = %s\n' "$work/COM1" "$(cat "$state/tls-url")$in_schema" > "$work/site.cfg"
cp "$wine_work/config.vtr" "$work/"
e2e_fleet_files "$work"
printf 'kind = portable\nserial = "09FBF1"\n' > "$work/radio.state"
e2e_radiosim "$linux_bin" "$work" --kind portable --state "$work/radio.state"

e2e_start 80 25 "sleep 600"
e2e_run "$work" "$linux_bin/portprog"
main_menu 20
e2e_expect_not "MISTAKE"
to_program
e2e_wait_for "program anyway (Y/N)" 15
expect_row 23 "Ident 5/1234 is in radio 123456 since "
e2e_expect_not "MISTAKE"
key N
e2e_wait_for "Range is  0 - 127" 10
e2e_expect_not "MISTAKE"
! grep -q '^block = 0504D2' "$work/radio.state" || fail "the second radio was given 5/1234"
[ "$(records)" = "portprog|program|ok|123456|5/1234,portprog|program|refused|654321|5/1234" ] ||
    fail "register rows: '$(records)'"
echo "PASS"
