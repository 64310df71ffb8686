#!/usr/bin/env bash
# The manual pages document what the programs accept:
#  - every option a program's --help prints (each --word, and engterm's /zeta) is in the
#    OPTIONS section of its page, on a macro line as `Fl -word` (`Cm /zeta` for a slash
#    switch), so a mention in running text or an example does not count;
#  - site.cfg(5) lists, as `.It Cm` items of its KEYS section, exactly the keys the settings
#    parser accepts. The parser is the judge: every key the page lists must be accepted, and
#    every key-like string literal of the parser's source (and NAME0..NAME9 for a literal
#    that only starts a key) that the parser accepts must be listed.
# Usage: contents.sh BIN_DIR
set -u
bin="$(cd "${1:?usage: contents.sh BIN_DIR}" && pwd)" || exit 1
root="$(cd "$(dirname "$0")/../.." && pwd)"
failed=0
fail() {
    echo "FAIL $*"
    failed=1
}

# The lines of section $2 of page $1.
section() { awk -v want="$2" '/^\.Sh /{on = ($2 == want); next} on' "$1"; }

# program  page
programs=(
    "portprog apps/main/portprog.1"
    "mobprog apps/main/mobprog.1"
    "engterm apps/main/engterm.1"
    "radiosim tools/radiosim.1"
    "vtrconfig tools/vtrconfig.1"
)
for row in "${programs[@]}"; do
    read -r program page <<< "$row"
    help="$("$bin/$program" --help)" || { fail "$program --help: status $?"; continue; }
    options="$({
        grep -oE -- '--[a-z][a-z0-9-]*' <<< "$help"
        grep -oE '(^|[[ ])/[a-z]+' <<< "$help" | tr -d '[ '
    } | sort -u)"
    grep -qx -- '--help' <<< "$options" || fail "$program --help lists no --help: $help"
    [ -f "$root/$page" ] || { fail "$page: missing"; continue; }
    described="$(section "$root/$page" OPTIONS | grep '^\.')"
    [ -n "$described" ] || fail "$page: no OPTIONS section"
    count=0
    while read -r option; do
        case "$option" in
            --*) macro="Fl ${option#-}" ;;
            *) macro="Cm $option" ;;
        esac
        grep -qE -- "(^|[[:space:]])$macro([[:space:]]|\$)" <<< "$described" ||
            fail "$page: $option (from $program --help) is not in OPTIONS as '$macro'"
        count=$((count + 1))
    done <<< "$options"
    echo "$program: $count options checked in $page"
done

# site.cfg keys. A key is accepted when a site.cfg naming it is read (status 0) or refused for
# its value only ("site.cfg:1: KEY: why"), and not when it is refused as unknown.
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
accepted() {
    printf '%s = x\n' "$1" > "$probe/site.cfg"
    local err status
    err="$(cd "$probe" && "$bin/portprog" --ports 2>&1 > /dev/null)"
    status=$?
    if [ "$status" -eq 0 ] || [[ "$status" -eq 2 && "$err" == "site.cfg:1: $1: "* ]]; then
        return 0
    fi
    if [[ "$status" -eq 2 && "$err" == "site.cfg:1: unknown key '$1'" ]]; then return 1; fi
    fail "portprog --ports with the key '$1': status $status, $err"
    return 1
}
accepted no_such_key && fail "the settings parser accepts an unknown key: nothing can be checked"

keys_page="$root/program/site.cfg.5"
documented="$(section "$keys_page" KEYS | awk '
    $1 == ".It" && $2 == "Cm" {
        for (i = 3; i <= NF; i++) {
            if ($i ~ /^[A-Z][a-z][a-z]?$/) break  # the next macro ends the key list
            if ($i ~ /^[a-z][a-z0-9_]*$/) print $i
        }
    }' | sort -u)"
[ -n "$documented" ] || fail "site.cfg.5: no keys in its KEYS section"
for key in $documented; do
    accepted "$key" || fail "site.cfg.5 documents '$key', which the settings parser refuses"
done

parser="$root/program/site-settings.cpp"
literals="$(grep -oE '"[a-z][a-z0-9_]*"' "$parser" | tr -d '"' | sort -u)"
[ -n "$literals" ] || fail "no string literals read from $parser"
candidates="$(for l in $literals; do
    echo "$l"
    for d in 0 1 2 3 4 5 6 7 8 9; do echo "$l$d"; done
done)"
known=0
for key in $candidates; do
    accepted "$key" || continue
    known=$((known + 1))
    grep -qx -- "$key" <<< "$documented" ||
        fail "site.cfg key '$key' is accepted by the parser but not listed in site.cfg.5"
done
[ "$known" -gt 0 ] || fail "no key of $parser was accepted: the probe does not work"
echo "site.cfg: $known parser keys, $(wc -w <<< "$documented") documented keys checked"
exit "$failed"
