#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests: a Unix socket in its own temporary directory with
# trust authentication, and TLS on 127.0.0.1 only, on a TCP port found free at start, with a
# certificate authority and a server certificate made for this run alone. Beside it a second
# server of the same data that speaks no TLS on TCP, for the clients that demand it.
#
#   pg-test-server.sh start STATE   initdb, start both, create the role and database vtr_test;
#                                   prints STATE/url and writes in STATE:
#     url         the Unix socket's URL (trust)
#     superuser-url the server's superuser on the same socket, for the tests that make roles
#                 and databases of their own
#     tls-url     TCP with sslmode=verify-full against ca.crt, the password from pgpass
#     tcp-port    the TLS server's TCP port
#     plain-url   the server without TLS on 127.0.0.1 (sslmode=disable), plain-port its port
#     ca.crt      the authority that signed the server's certificate (localhost and 127.0.0.1)
#     wrong-ca.crt  an authority unrelated to the server
#     password    the role's password on TCP (scram-sha-256); pgpass the same for libpq
#   pg-test-server.sh stop STATE    stops both servers and removes their directory and STATE's files
#
# VTR_PG_MAX_CONNECTIONS sets the servers' max_connections (default 50).
#
# The server refuses to run as root: as root, initdb and pg_ctl run as the package's `postgres`
# user (runuser); otherwise as the current user. The server programs are not on PATH on Debian:
# they are taken from the newest /usr/lib/postgresql/<version>/bin (or PG_BINDIR when set).
set -euo pipefail

usage() {
    echo "usage: $0 start|stop STATE-DIR" >&2
    exit 2
}
[ $# -eq 2 ] || usage
action="$1"
state="$2"
role=vtr_test
db=vtr_test
max_connections="${VTR_PG_MAX_CONNECTIONS:-50}"
case "$max_connections" in
'' | *[!0-9]*)
    echo "$0: VTR_PG_MAX_CONNECTIONS must be a number, not '$max_connections'" >&2
    exit 2
    ;;
esac

find_bindir() {
    if [ -n "${PG_BINDIR:-}" ]; then
        echo "$PG_BINDIR"
        return
    fi
    local d best=""
    for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V); do
        [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ] && best="$d"
    done
    if [ -z "$best" ]; then
        echo "$0: no PostgreSQL server programs in /usr/lib/postgresql/*/bin" \
            "(install the postgresql package: make deps)" >&2
        exit 1
    fi
    echo "$best"
}

# Runs a server program as the user that owns the server.
as_owner() {
    if [ "$(id -u)" = 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

stop() {
    [ -f "$state/root" ] || return 0
    local root data
    root="$(cat "$state/root")"
    case "$root" in
    /tmp/vtr-pg.*) ;;
    *)
        echo "$0: $state/root names $root, not a test server directory; left alone" >&2
        exit 1
        ;;
    esac
    for data in "$root/data" "$root/plain"; do # both at once
        if [ -d "$data" ]; then
            as_owner "$bindir/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 ||
                as_owner "$bindir/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
        fi &
    done
    wait
    rm -rf "$root"
    rm -f "$state/root" "$state/url" "$state/tls-url" "$state/tcp-port" "$state/plain-url" \
        "$state/plain-port" "$state/ca.crt" "$state/wrong-ca.crt" "$state/password" "$state/pgpass" \
        "$state/superuser-url"
}

# A certificate authority of this run: KEY and CERT (a day's validity is enough for a test run).
make_ca() {
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
        -subj "/CN=$3" -keyout "$1" -out "$2" 2>/dev/null
}

# The authority, the server's key and certificate (signed by it, for localhost and 127.0.0.1)
# and an unrelated authority. The authorities' keys are thrown away at once.
make_certificates() {
    local tls="$1"
    make_ca "$tls/ca.key" "$tls/ca.crt" "vtr test authority"
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=localhost \
        -keyout "$tls/server.key" 2>/dev/null |
        openssl x509 -req -CA "$tls/ca.crt" -CAkey "$tls/ca.key" -set_serial "0x$(openssl rand -hex 8)" \
            -days 2 -out "$tls/server.crt" -extfile <(printf '%s\n' \
                'subjectAltName = DNS:localhost, IP:127.0.0.1' 'basicConstraints = CA:FALSE' \
                'extendedKeyUsage = serverAuth') 2>/dev/null
    make_ca "$tls/wrong-ca.key" "$tls/wrong-ca.crt" "vtr unrelated authority"
    rm -f "$tls/ca.key" "$tls/wrong-ca.key"
    chmod 600 "$tls/server.key"
    chmod 644 "$tls/server.crt" "$tls/ca.crt" "$tls/wrong-ca.crt"
}

# A port on 127.0.0.1 that nothing listens on now (the server's start tells if one took it since).
free_port() {
    local port
    for _ in $(seq 1 50); do
        port=$((20000 + RANDOM % 40000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return
        fi
    done
    echo "$0: no free TCP port found on 127.0.0.1" >&2
    exit 1
}

# Starts the server of DATA on a free port (another one when the port was taken meanwhile);
# writes the port to PORTFILE.
start_server() {
    local data="$1" portfile="$2" port
    for _ in 1 2 3 4 5; do
        port="$(free_port)"
        echo "port = $port" >>"$data/postgresql.conf"
        if as_owner "$bindir/pg_ctl" -D "$data" -l "$data/server.log" -w -t 30 start \
            >/dev/null 2>&1; then
            echo "$port" >"$portfile"
            return
        fi
        grep -q "could not bind\|could not create lock file" "$data/server.log" 2>/dev/null || break
    done
    echo "$0: the server in $data did not start:" >&2
    cat "$data/server.log" >&2 2>/dev/null || true
    return 1
}

start() {
    mkdir -p "$state"
    state="$(cd "$state" && pwd)" # the URLs name its files
    stop # a server left over from a run that did not stop it
    local root
    root="$(mktemp -d /tmp/vtr-pg.XXXXXX)"
    echo "$root" >"$state/root"
    if [ "$(id -u)" = 0 ]; then
        if ! id postgres >/dev/null 2>&1; then
            echo "$0: running as root and there is no postgres user (install postgresql)" >&2
            exit 1
        fi
        chown postgres: "$root"
    fi
    chmod 700 "$root"
    if ! as_owner "$bindir/initdb" -D "$root/data" -A trust -U postgres -E UTF8 --locale=C \
        --no-sync >"$root/initdb.log" 2>&1; then
        echo "$0: initdb failed:" >&2
        cat "$root/initdb.log" >&2
        exit 1
    fi
    mkdir "$root/tls"
    make_certificates "$root/tls"
    if [ "$(id -u)" = 0 ]; then chown -R postgres: "$root/tls"; fi
    # The socket and its lock file live in $root, so a port never meets another server's socket.
    # The server without TLS is a copy of the same data, with its own settings.
    cat >>"$root/data/postgresql.conf" <<CONF
unix_socket_directories = '$root'
fsync = off
max_connections = $max_connections
listen_addresses = '127.0.0.1'
password_encryption = 'scram-sha-256'
CONF
    as_owner cp -a "$root/data" "$root/plain"
    cat >>"$root/data/postgresql.conf" <<CONF
ssl = on
ssl_cert_file = '$root/tls/server.crt'
ssl_key_file = '$root/tls/server.key'
CONF
    echo "ssl = off" >>"$root/plain/postgresql.conf"
    # The Unix socket trusts its users; TCP asks for the password, over TLS only where it has it.
    printf '%s\n' 'local all all trust' 'hostssl all all 127.0.0.1/32 scram-sha-256' \
        >"$root/data/pg_hba.conf"
    printf '%s\n' 'local all all trust' 'host all all 127.0.0.1/32 scram-sha-256' \
        >"$root/plain/pg_hba.conf"
    if [ "$(id -u)" = 0 ]; then chown postgres: "$root/data/pg_hba.conf" "$root/plain/pg_hba.conf"; fi

    local tls_pid plain_pid
    start_server "$root/data" "$root/tcp-port" &
    tls_pid=$!
    start_server "$root/plain" "$root/plain-port" &
    plain_pid=$!
    wait "$tls_pid" || exit 1
    wait "$plain_pid" || exit 1
    local port plain_port password
    port="$(cat "$root/tcp-port")"
    plain_port="$(cat "$root/plain-port")"
    password="$(openssl rand -hex 16)"
    # The password through standard input, never on a command line.
    local made=()
    for p in "$port" "$plain_port"; do
        printf '%s\n' "CREATE ROLE $role LOGIN PASSWORD '$password';" \
            "CREATE DATABASE $db OWNER $role;" |
            as_owner "$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$root" -p "$p" -U postgres \
                -d postgres >/dev/null &
        made+=($!)
    done
    for pid in "${made[@]}"; do wait "$pid" || exit 1; done

    cp "$root/tls/ca.crt" "$root/tls/wrong-ca.crt" "$state/"
    chmod 644 "$state/ca.crt" "$state/wrong-ca.crt"
    (
        umask 077
        echo "$password" >"$state/password"
        echo "*:*:*:$role:$password" >"$state/pgpass"
    )
    echo "$port" >"$state/tcp-port"
    echo "$plain_port" >"$state/plain-port"
    echo "postgresql://$role@localhost:$port/$db?sslmode=verify-full&sslrootcert=$state/ca.crt&passfile=$state/pgpass" \
        >"$state/tls-url"
    echo "postgresql://$role@127.0.0.1:$plain_port/$db?sslmode=disable&passfile=$state/pgpass" \
        >"$state/plain-url"
    local url="postgresql:///$db?host=$root&port=$port&user=$role"
    echo "$url" >"$state/url"
    # The server's superuser on the same socket, for the tests that make roles of their own.
    echo "postgresql:///postgres?host=$root&port=$port&user=postgres" >"$state/superuser-url"
    echo "$url"
}

bindir="$(find_bindir)"
case "$action" in
start) start ;;
stop) stop ;;
*) usage ;;
esac
