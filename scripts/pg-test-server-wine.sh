#!/usr/bin/env bash
# The test server of scripts/pg-test-server.sh for the Windows build's tests under wine: the
# programs there reach it over TCP only (no Unix socket), and name files by wine paths.
#
#   pg-test-server-wine.sh start STATE   pg-test-server.sh start STATE, then writes
#     tls-url-wine  STATE/tls-url with the authority's certificate and the password file as
#                   wine paths (Z:\...), for a Windows program under wine
#   pg-test-server-wine.sh stop STATE    pg-test-server.sh stop STATE, and tls-url-wine removed
set -euo pipefail
[ $# -eq 2 ] || {
    echo "usage: $0 start|stop STATE-DIR" >&2
    exit 2
}
here="$(cd "$(dirname "$0")" && pwd)"
action="$1"
state="$2"

# The wine path of an absolute Linux path: wine's drive Z: is the Linux root.
wine_path() { printf 'Z:%s' "${1//\//\\}"; }

case "$action" in
start)
    bash "$here/pg-test-server.sh" start "$state"
    state="$(cd "$state" && pwd)"
    url="$(cat "$state/tls-url")"
    ca="$state/ca.crt"
    pass="$state/pgpass"
    # The URL names both files by their Linux paths; no other part holds them.
    case "$url" in
    *"sslrootcert=$ca&passfile=$pass") ;;
    *)
        echo "$0: $state/tls-url is not of the form expected: $url" >&2
        exit 1
        ;;
    esac
    echo "${url%%sslrootcert=*}sslrootcert=$(wine_path "$ca")&passfile=$(wine_path "$pass")" \
        > "$state/tls-url-wine"
    ;;
stop)
    bash "$here/pg-test-server.sh" stop "$state"
    rm -f "$state/tls-url-wine"
    ;;
*)
    echo "usage: $0 start|stop STATE-DIR" >&2
    exit 2
    ;;
esac
