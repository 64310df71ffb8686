#!/usr/bin/env bash
# The include rule: every quoted #include of the tree against the table of layers in HACKING.md
# (between the "layers" markers), the one statement of which folder may include which. A file
# belongs to the longest folder of the table its path starts with; it may include its own folder
# and the folders its row names ("*" for any). A unit test beside the code (*_test.cpp) counts as
# a test. Each include that breaks the table is named with its file, its line and the rule.
# Usage: include_rule.sh [BIN]   (BIN is not used: the rule reads the source tree only)
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
table=$root/HACKING.md

rules=$(awk '/<!-- layers -->/{on=1; next} /<!-- \/layers -->/{on=0} on && /^\| *`/' "$table" |
    sed -e 's/`//g' -e 's/^| *//' -e 's/ *|$//' -e 's/ *| */|/' | tr -s ' ,' '  ')
if [ -z "$rules" ]; then
    echo "include_rule: no table of layers between <!-- layers --> and <!-- /layers --> in $table" >&2
    exit 1
fi

cd "$root" || exit 1
# The tracked sources of a checkout; in a tree that is no checkout, every source outside the
# build directories.
if ! files=$(git ls-files -- '*.cpp' '*.h' 2> /dev/null) || [ -z "$files" ]; then
    files=$(find . \( -name 'build*' -o -name '.git' \) -prune -o \( -name '*.cpp' -o -name '*.h' \) \
        -type f -print | sed 's|^\./||' | sort)
fi
if [ -z "$files" ]; then
    echo "include_rule: no source file found under $root" >&2
    exit 1
fi
printf '%s\n' "$files" | awk -v rules="$rules" '
BEGIN {
    n = split(rules, lines, "\n")
    for (i = 1; i <= n; i++) {
        split(lines[i], cell, "|")
        folder[i] = cell[1]; allowed[cell[1]] = " " cell[2] " "
    }
    count = n; bad = 0
}
function owner(path,    i, best) {
    best = ""
    for (i = 1; i <= count; i++)
        if (index(path, folder[i] "/") == 1 && length(folder[i]) > length(best)) best = folder[i]
    return best
}
{
    file = $0
    own = owner(file)
    if (file ~ /_test\.cpp$/) own = "tests"
    if (own == "") {
        printf "%s: its folder has no row in the table of layers (HACKING.md)\n", file
        bad++; next
    }
    line = 0
    while ((getline text < file) > 0) {
        line++
        if (text !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
        target = text
        sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
        if (target !~ /\//) continue
        to = target; sub(/\/[^\/]*$/, "", to)
        if (to == own || index(allowed[own], " * ") || index(allowed[own], " " to " ")) continue
        printf "%s:%d: includes %s, but %s/ may include only%s(HACKING.md, table of layers)\n",
               file, line, target, own, (allowed[own] ~ /^ *$/ ? " itself " : allowed[own])
        bad++
    }
    close(file)
}
END {
    if (bad) { printf "%d include(s) break the table of layers\n", bad; exit 1 }
}'
