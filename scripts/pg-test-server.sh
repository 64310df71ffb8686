#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests, reachable only through a Unix socket in its own
# temporary directory (no TCP), with trust authentication on that socket.
#
#   pg-test-server.sh start STATE   initdb, start, create the role and database vtr_test; writes
#                                   STATE/url (the URL to connect with) and prints it, and
#                                   STATE/superuser-url (the server's superuser, for the tests
#                                   that make roles and databases of their own)
#   pg-test-server.sh stop STATE    stops the server and removes its directory and STATE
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
    local root
    root="$(cat "$state/root")"
    case "$root" in
    /tmp/vtr-pg.*) ;;
    *)
        echo "$0: $state/root names $root, not a test server directory; left alone" >&2
        exit 1
        ;;
    esac
    if [ -d "$root/data" ]; then
        as_owner "$bindir/pg_ctl" -D "$root/data" -m fast -w stop >/dev/null 2>&1 ||
            as_owner "$bindir/pg_ctl" -D "$root/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$root"
    rm -f "$state/root" "$state/url" "$state/superuser-url"
}

start() {
    mkdir -p "$state"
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
    # The socket and its lock file live in $root, so the default port never meets another server.
    if ! as_owner "$bindir/pg_ctl" -D "$root/data" -l "$root/server.log" -w -t 30 \
        -o "-k $root -c listen_addresses='' -c fsync=off -c max_connections=50" \
        start >/dev/null 2>&1; then
        echo "$0: the server did not start:" >&2
        cat "$root/server.log" >&2 2>/dev/null || true
        exit 1
    fi
    as_owner "$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$root" -U postgres -d postgres \
        -c "CREATE ROLE $role LOGIN" -c "CREATE DATABASE $db OWNER $role" >/dev/null
    local url="postgresql:///$db?host=$root&user=$role"
    echo "$url" >"$state/url"
    # The server's superuser on the same socket, for the tests that make roles of their own.
    echo "postgresql:///postgres?host=$root&user=postgres" >"$state/superuser-url"
    echo "$url"
}

bindir="$(find_bindir)"
case "$action" in
start) start ;;
stop) stop ;;
*) usage ;;
esac
