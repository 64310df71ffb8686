#!/usr/bin/env bash
# Every manual page of the suite passes mandoc's lint at warning level: no message, status 0.
# The pages are found from this script's place in the source tree.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
pages=(
    apps/main/portprog.1
    apps/main/mobprog.1
    apps/main/engterm.1
    tools/radiosim.1
    tools/vtrconfig.1
    program/site.cfg.5
)
command -v mandoc > /dev/null || { echo "mandoc is not installed (make deps)"; exit 1; }
failed=0
for page in "${pages[@]}"; do
    if [ ! -f "$root/$page" ]; then
        echo "FAIL $page: missing"
        failed=1
        continue
    fi
    out="$(mandoc -T lint -W warning "$root/$page" 2>&1)"
    status=$?
    if [ "$status" -ne 0 ] || [ -n "$out" ]; then
        echo "FAIL $page: mandoc status $status"
        printf '%s\n' "$out"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "all ${#pages[@]} pages lint clean"
exit "$failed"
