#!/usr/bin/env bash
# The committed completion is what vtrcompletion writes from the programs' option tables
# today: a table changed without the file written anew fails here.
set -euo pipefail
bin="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
committed="$here/../../apps/completion/vantora.bash"
written="$(mktemp)"
trap 'rm -f "$written"' EXIT
"$bin/vtrcompletion" > "$written"
if ! diff -u "$committed" "$written"; then
    echo "FAIL: apps/completion/vantora.bash is not what the option tables give (above: what"
    echo "      they give, after +); write it anew with \`make completion\`, or"
    echo "      $bin/vtrcompletion > apps/completion/vantora.bash"
    exit 1
fi
echo "completion: the committed file is what the tables give"
