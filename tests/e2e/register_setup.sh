#!/usr/bin/env bash
# The README's "A register for several benches", run as a workshop would: every fenced block of
# that section that follows a `<!-- register-setup: NAME -->` comment, taken from the README as it
# stands, against a PostgreSQL server of this test's own (scripts/pg-test-server.sh into a
# temporary folder, so that its pg_hba.conf, reload and restart touch no other test's server).
# Then the outcome: the set-up said what it made, the bench's `portprog --register` answers over
# TLS with a scram-sha-256 password (the server's log says so), nothing lets the bench in without
# TLS, a programming run against radiosim is a record the bench lists, and the bench's role
# cannot change or delete a record.
#
# What differs from a workshop, and nothing else:
#   - `regserver` is `localhost` (the test server's certificate is made by the section's own
#     commands for that name) and the workshop's network `192.168.10.0/24` is `samehost`;
#   - the server listens on the loopback address alone (`listen_addresses = 'localhost'` for
#     the README's `'*'`): nothing leaves the machine;
#   - the server listens on a port of its own, given to every command in PGPORT, and `5432` in
#     a password file's line is that port;
#   - `sudo -u postgres` runs the command as the server's owner with PGHOST naming the test
#     server's socket directory; `sudo` alone runs it as this user;
#   - `sudo systemctl restart postgresql` is pg_ctl's restart of the test server;
#   - each machine (the server, the administrator's, the bench) is a folder that is also its
#     HOME; workshop-ca.crt is carried from the server's folder to the two others;
#   - the passwords typed at the prompts come from standard input (in a session of its own, so
#     that there is no terminal to ask on);
#   - the server's pg_hba.conf starts with its socket's line alone, as Debian's has only local
#     lines, and log_connections is on.
# site.cfg(5) is checked to give the same commands in short.
# Not run: `apt install postgresql`, and a Windows bench's files.
set -euo pipefail
bin="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib/checks.bash"
source "$here/lib/radiosim.bash"
source "$here/lib/fleet-files.bash"
readme="$here/../../README.md"
script="$here/../../scripts/pg-test-server.sh"

tmp="$(mktemp -d)"
chmod 711 "$tmp" # the server's owner runs commands from these folders
state="$tmp/pg"
trap 'e2e_stop_radiosim; bash "$script" stop "$state" > /dev/null 2>&1 || true; rm -rf "$tmp"' EXIT
bash "$script" start "$state" > /dev/null
port="$(cat "$state/tcp-port")"
sock="$(cat "$state/root")"
data="$sock/data"
bindir="${PG_BINDIR:-$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)}"

as_owner() {
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
as_owner "$bindir/psql" -X -q -h "$sock" -p "$port" -U postgres -d postgres \
    -c "ALTER SYSTEM SET log_connections = on" > /dev/null
printf 'local all all trust\n' > "$data/pg_hba.conf"

# The section's block NAME, with the substitutions above.
block() {
    awk -v mark="<!-- register-setup: $1 -->" '
        $0 == mark { want = 1; next }
        want && /^```/ { if (inside) exit; inside = 1; next }
        inside { print }' "$readme" |
        sed -e 's/regserver/localhost/g' -e 's|192\.168\.10\.0/24|samehost|g' \
            -e "s/listen_addresses = '\*'/listen_addresses = 'localhost'/" \
            -e "s/:5432:/:$port:/g" -e 's/^sudo systemctl restart postgresql$/restart_server/'
}
names="server tls hba admin bench-password bench"
for name in $names; do
    [ -n "$(block "$name")" ] || fail "README.md has no block after <!-- register-setup: $name -->"
done
# Every substitution meets its text in the README, so that none is left behind by a change there.
all="$(for name in $names; do
    awk -v mark="<!-- register-setup: $name -->" '$0 == mark { w = 1; next }
        w && /^```/ { if (i) exit; i = 1; next } i { print }' "$readme"
done)"
for text in regserver 192.168.10.0/24 :5432: "listen_addresses = '*'" "sudo -u postgres" \
    "sudo systemctl restart postgresql"; do
    grep -qF -- "$text" <<< "$all" || fail "the README's commands no longer have '$text'"
done
# Every fenced block of the section is one of them.
fenced="$(awk '/^### A register for several benches$/ { s = 1; next } s && /^##/ { exit }
    s && /^```/ { n++ } END { print n / 2 }' "$readme")"
[ "$fenced" = 6 ] || fail "the section has $fenced command blocks, the test runs 6"

# site.cfg(5) gives the same commands in short.
man="$here/../../program/site.cfg.5"
for text in "sudo -u postgres createuser --createrole --pwprompt vtr_admin" \
    "sudo -u postgres createdb --owner vtr_admin workshop" \
    "hostssl workshop vtr_admin,vtr_bench 192.168.10.0/24 scram-sha-256" \
    "portprog --register-setup 'postgresql://vtr_admin@regserver/workshop?sslmode=verify-full'" \
    "register = postgresql://vtr_bench@regserver/workshop?sslmode=verify-full" \
    "regserver:5432:workshop:vtr_bench:"; do
    grep -qF -- "$text" <<< "$all" || fail "the README's commands lack '$text'"
    grep -qF -- "$text" "$man" || fail "site.cfg.5 lacks '$text'"
done

# run NAME DIR INPUT: the block NAME in DIR with HOME there and INPUT on standard input; its
# output in DIR/NAME.out and .err, its status in $status.
run() {
    local name=$1 dir=$2 input=$3
    {
        echo 'set -euo pipefail'
        printf 'sock=%q data=%q bindir=%q\n' "$sock" "$data" "$bindir"
        declare -f as_owner
        cat <<'SHIM'
sudo() {
    if [ "$1" = -u ]; then
        [ "$2" = postgres ] || { echo "sudo -u $2: only postgres here" >&2; return 1; }
        shift 2
        as_owner env PGHOST="$sock" "$@"
    else
        "$@"
    fi
}
restart_server() {
    as_owner "$bindir/pg_ctl" -D "$data" -l "$data/server.log" -w -t 30 restart > /dev/null
}
SHIM
        block "$name"
    } > "$tmp/$name.sh"
    status=0
    (cd "$dir" && HOME="$dir" PGPORT="$port" PATH="$bin:$PATH" \
        setsid -w bash "$tmp/$name.sh" > "$dir/$name.out" 2> "$dir/$name.err" <<< "$input") ||
        status=$?
}
# ran NAME DIR: the block ended well.
ran() { [ "$status" = 0 ] || fail "the README's $1 commands ended with $status: $(tail -n 5 "$2/$1.err")"; }

admin_pw="$(openssl rand -hex 12)"
bench_pw="$(openssl rand -hex 12)"
server="$tmp/server" admin="$tmp/admin" bench="$tmp/bench"
mkdir "$server" "$admin" "$bench"
chmod 755 "$server" "$admin" "$bench"
printf 'com1 = %s\n' "$bench/COM1" > "$bench/site.cfg"
(cd "$bench" && "$bin/vtrconfig" --password DEMO12 --port 1 > /dev/null)

run server "$server" "$admin_pw"$'\n'"$admin_pw"
ran server "$server"
run tls "$server" ""
ran tls "$server"
run hba "$server" ""
ran hba "$server"
cp "$server/workshop-ca.crt" "$admin/"
cp "$server/workshop-ca.crt" "$bench/"
run admin "$admin" "$admin_pw"
ran admin "$admin"
for line in "created table records" "created table claims" "created schema version 4" \
    "created role vtr_bench (LOGIN, no password" \
    "granted SELECT, INSERT on table records to vtr_bench" \
    "granted SELECT, INSERT, UPDATE, DELETE on table claims to vtr_bench"; do
    has "$admin/admin.out" "$line"
done
run bench-password "$server" "$bench_pw"$'\n'"$bench_pw"
ran bench-password "$server"

# The bench: an empty register, reached over TLS with its scram password.
lines_before="$(wc -l < "$data/server.log")"
run bench "$bench" "$bench_pw"
[ "$status" = 1 ] || fail "the bench's portprog --register ended with $status: $(cat "$bench/bench.err")"
has "$bench/bench.err" "the register holds no records"
[ "$(stat -c %a "$bench/.pgpass")" = 600 ] || fail "~/.pgpass is mode $(stat -c %a "$bench/.pgpass")"
log="$(tail -n +"$((lines_before + 1))" "$data/server.log")"
grep -q 'connection authenticated: identity="vtr_bench" method=scram-sha-256' <<< "$log" ||
    fail "the bench was not let in by scram-sha-256: $log"
grep -q 'connection authorized: user=vtr_bench database=workshop.* SSL enabled' <<< "$log" ||
    fail "the bench's connection had no TLS: $log"

# The bench's role, as the bench's files give it: TLS, and nothing without it.
url="postgresql://vtr_bench@localhost/workshop?sslmode=verify-full"
bench_sql() { HOME="$bench" PGPORT="$port" psql -X -q -At "$@" < /dev/null; }
[ "$(bench_sql "$url" -c 'SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()' 2>&1)" = t ] ||
    fail "the bench's own connection is not TLS"
out="$(bench_sql "postgresql://vtr_bench@localhost/workshop?sslmode=disable" -c 'SELECT 1' 2>&1)" &&
    fail "the bench got in without TLS: $out"
grep -q 'no pg_hba.conf entry' <<< "$out" || fail "without TLS: $out"

# A programming run on the bench is a record its register lists, which its role cannot change.
cd "$bench"
export HOME="$bench" PGPORT="$port"
e2e_fleet_files "$bench"
e2e_radiosim "$bin" "$bench" --kind portable --state "$bench/radio.state"
expect 0 "$bin/portprog" --program --network TEST --fleet CUST1 --yes
e2e_stop_radiosim
expect 0 "$bin/portprog" --register
grep -Eq 'portprog +COM1 +program +123456 +005/1234 +TEST +ok$' out ||
    fail "the bench's register lacks the run: $(cat out)"
[ "$(bench_sql "$url" -c 'SELECT count(*) FROM records' 2>&1)" = 1 ] ||
    fail "records on the server: $(bench_sql "$url" -c 'SELECT count(*) FROM records' 2>&1)"
for sql in "UPDATE records SET result = 'ok'" "DELETE FROM records" "DROP TABLE records"; do
    out="$(bench_sql "$url" -c "$sql" 2>&1)" && fail "the bench's role could run $sql"
    grep -q "permission denied\|must be owner" <<< "$out" || fail "$sql: $out"
done
echo "PASS"
