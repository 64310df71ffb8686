#!/usr/bin/env bash
# Looking into the register from the command line of portprog, mobprog and engterm, as built:
# the options in the usage text; no register file (none created), an empty one, a damaged one,
# register = off and the usage errors, each with its exit status and message. The filled
# register's tables and CSV are the unit tests' (cli/register-query_test.cpp).
set -euo pipefail
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/checks.bash"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

# What is here beside the output files of `expect`.
left() { ls -A | grep -v -x -e out -e err || true; }
header="uuid,time_ms,time_utc,bench,program,version,port,device,operation,serial,radio_version,prefix,ident,network_name,fleet_file,fleet_sha256,network_file,network_sha256,payloads,backup,verify,result,shown,b_sent,read_network_name,read_prefix,read_ident,late"
for prog in portprog mobprog engterm; do
    expect 0 "$bin/$prog" --help
    has out "$prog --register | --register-find SERIAL|PPP/IIII | --register-csv FILE"

    # No register here: told, nothing created.
    for args in "--register" "--register-find|100001" "--register-find|12/345" "--register-csv|out.csv"; do
        IFS='|' read -r -a argv <<< "$args"
        expect 1 "$bin/$prog" "${argv[@]}"
        has err "$prog: no register here (register.db)"
    done
    [ -z "$(left)" ] || fail "$prog left files behind: $(left)"

    # An empty file is an empty register: nothing matches, the CSV holds its heading alone.
    : > register.db
    expect 1 "$bin/$prog" --register
    has err "$prog: the register holds no records (register.db)"
    [ ! -s out ] || fail "output for an empty register: $(cat out)"
    expect 1 "$bin/$prog" --register-find 012/0345
    has err "no record of prefix/ident 012/0345 in the register (register.db)"
    expect 1 "$bin/$prog" --register-csv out.csv
    has out "0 records written to out.csv"
    [ "$(cat out.csv)" = "$header"$'\r' ] || fail "CSV of an empty register: $(od -c out.csv | head)"
    rm -f register.db* out.csv

    # A damaged register, and none at all.
    head -c 8192 /dev/urandom | tr '\0' x > register.db
    cp register.db before.db
    expect 2 "$bin/$prog" --register
    has err "$prog: the register cannot be opened: register.db: file is not a database"
    expect 2 "$bin/$prog" --register-csv out.csv
    [ ! -e out.csv ] || fail "CSV written from a damaged register"
    cmp -s register.db before.db || fail "$prog changed the damaged register"
    rm -f register.db before.db
    printf 'register = off\n' > site.cfg
    expect 2 "$bin/$prog" --register-find 100001
    has err "$prog: register = off in site.cfg: there is no register to look into"
    rm site.cfg

    # Usage errors, before anything is opened.
    for args in "--register|now" "--register-find" "--register-find|12/" "--register-find|128/1" \
        "--register-find|1/2/3" "--register-csv" "--register-csv|" "--register-csv|dir/" \
        "--register-csv|a.csv|b.csv"; do
        IFS='|' read -r -a argv <<< "$args"
        [ "${args: -1}" = "|" ] && argv+=("")
        expect 2 "$bin/$prog" "${argv[@]}"
        has err "$prog: --register"
        has err "Usage: $prog"
    done
    [ -z "$(left)" ] || fail "$prog left files behind: $(left)"
done
echo "PASS"
