#!/usr/bin/env bash
# engterm's command line: --help, --version and --ports answer without the screen (--ports
# marks COM1, the port engterm takes without a config.vtr); an unknown "--" option and two
# options are refused with status 2, as is a broken site.cfg.
set -euo pipefail
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/checks.bash"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

expect 0 "$bin/engterm" --help
has out "/zeta"
has out "--ports"
expect 0 "$bin/engterm" --version
has out "engterm 1.00"
expect 2 "$bin/engterm" --frobnicate
has err "unknown argument '--frobnicate'"
expect 2 "$bin/engterm" --version --help
has err "one option at a time"
printf 'com1 = %s/nothing-here\n' "$tmp" > site.cfg
expect 0 "$bin/engterm" --ports
has out "* COM1  $tmp/nothing-here  missing"
has out "* the port engterm uses without a config.vtr here (COM1)"
printf 'speed = 19200\n' > site.cfg
expect 2 "$bin/engterm" /zeta
has err "site.cfg:1: unknown key 'speed'"
echo PASS
