#!/usr/bin/env bash
# The bash completion of the five programs, sourced into this shell without the
# bash-completion package: a table of command lines (the cursor at the end) and the words
# offered there, in a working directory of sample data files; then, for each program, every
# option its --help prints is offered somewhere on its command line, and nothing else that
# looks like an option is. All of it under set -eu, as some shells run it.
set -Eeuo pipefail
trap 'echo "FAIL: under set -e, ended by: $BASH_COMMAND (line $LINENO)"' ERR
bin="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../apps/completion/vantora.bash"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

touch DEMO.NET demo2.net 'MY NET.NET' LONGNAME9.NET .HIDDEN.NET A..B.NET 'A?.NET' CUST.FLE a.csv B.CSV \
    notes.txt CHAN1.SRF 'it'"'"'s.SRF' 'a:b.txt'
mkdir sub 'two words' NETDIR.NET
touch sub/x.csv
mkdir -p 'home/old runs'
HOME=$tmp/home
mkdir -p dev/serial/by-id
touch dev/ttyS0 dev/ttyUSB0 dev/serial/by-id/usb-FTDI-port0
_vantora_serial_patterns=("$tmp/dev/ttyS*" "$tmp/dev/ttyUSB*" "$tmp/dev/ttyACM*"
    "$tmp/dev/serial/by-id/*")

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Completes LINE as bash would with the cursor at its end: COMPREPLY, sorted, joined by '|'.
complete_line() {
    COMP_LINE=$1
    COMP_POINT=${#1}
    read -ra COMP_WORDS <<<"$1"
    [[ $1 == *' ' ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _vantora "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local IFS=$'\n'
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd'|')
}

# command line | the words offered ('|' between them; empty: nothing)
cases=(
    "portprog --|--help|--ports|--program|--read|--register|--register-csv|--register-find|--register-setup|--reprogram|--restore|--version"
    "engterm |--download|--help|--ports|--register|--register-csv|--register-find|--register-setup|--version|/zeta"
    "engterm /|/zeta"
    "mobprog --re|--read|--register|--register-csv|--register-find|--register-setup|--reprogram|--restore"
    "portprog --help |"
    "portprog --ports -|"
    "portprog --register-find |"
    "portprog --read |--json|--port"
    "portprog --read --json |--port"
    "portprog --read --port |COM1|COM2|COM3|COM4"
    "portprog --read --port com|COM1|COM2|COM3|COM4"
    "portprog --read --port COM1 |--json"
    "mobprog --program |--count|--dispatcher|--fleet|--force|--ident|--idents|--network|--port|--yes"
    "mobprog --program --network DEMO --count 5 |--dispatcher|--fleet|--force|--port|--yes"
    "mobprog --program --idents a.csv --|--dispatcher|--fleet|--force|--network|--port|--yes"
    "portprog --program --network |DEMO|MY\\ NET|demo2"
    "portprog --program --network d|demo2"
    "portprog --program --network 'MY|MY NET"
    "portprog --program --network MY\\ |MY\\ NET"
    "portprog --program --network MY' N| NET"
    "portprog --program --network \"MY|MY NET"
    "portprog --program --fleet |CUST"
    "portprog --program --ident |"
    "portprog --program --idents |B.CSV|NETDIR.NET/|a.csv|dev/|home/|sub/|two\\ words/"
    "portprog --program --idents sub/|sub/x.csv"
    "portprog --reprogram |"
    "portprog --reprogram 1234abcd |--force|--port"
    "portprog --restore 1234abcd --force --port COM2 |"
    "portprog --register-csv n|notes.txt"
    "portprog --register-csv a:|b.txt"
    "portprog --register-csv out.csv |--force"
    "portprog --register-csv out.csv --force |"
    "portprog --register-csv --|--force"
    "engterm --register-setup postgresql:///w |--bench-role"
    "mobprog --register-setup postgresql:///w --bench-role |"
    "portprog --register-setup postgresql:///w --bench-role b |"
    "portprog --register-csv --force n|notes.txt"
    "portprog --register-csv ~/o|~/old\\ runs/"
    "portprog --register-csv '~/o|"
    "engterm --download |C|H|N|T"
    "engterm --download t|T"
    "engterm --download C |CHAN1|it\\'s"
    "engterm --download C CHAN1 |--port|--zeta"
    "portprog --download C |"
    "vtrconfig |--help|--password|--port|--value|--version"
    "vtrconfig --port |0|1|2|3|4"
    "vtrconfig --value 1|10=|11=|12=|13=|14=|1="
    "vtrconfig --port 2 --|--password|--value"
    "vtrconfig --version |"
    "radiosim --kind |mobile|portable|unit"
    "radiosim --help |"
    "radiosim --c|--change-digit|--cut"
    "radiosim --kind unit --|--alternate|--change-digit|--cut|--delay|--device|--garbage|--hangup|--link|--pace|--silent|--speed|--split|--status"
    "radiosim --kind mobile --d|--delay|--delay-for|--device"
    "radiosim --kind mobile --hangup B --|--alternate|--change-digit|--cut|--delay|--delay-for|--device|--garbage|--hangup|--link|--long|--noise-before|--pace|--silent|--speed|--split|--state|--status"
    "radiosim --silent B --link x --s|--silent|--speed|--split|--state|--status"
    "radiosim --kind mobile --device |$tmp/dev/serial/by-id/usb-FTDI-port0|$tmp/dev/ttyS0|$tmp/dev/ttyUSB0"
    "radiosim --kind mobile --state C|CHAN1.SRF|CUST.FLE"
    "radiosim --kind mobile --speed |"
)
for row in "${cases[@]}"; do
    line=${row%%|*}
    want=${row#*|}
    complete_line "$line"
    [[ $got == "$want" ]] || fail "'$line': offered '$got', wanted '$want'"
done

# A directory without any such file offers nothing, and says nothing.
mkdir empty && cd empty
for line in "portprog --program --network " "engterm --download C " "portprog --program --idents " \
    "portprog --register-csv "; do
    complete_line "$line"
    errors=$(complete_line "$line" 2>&1)
    [[ -z $got && -z $errors ]] || fail "'$line' in an empty directory: '$got' '$errors'"
done
cd ..

# The options --help prints, against those offered: at the first word, and after each word
# offered there with up to two values in between (a mode and what it takes).
help_options() {
    "$bin/$1" --help | grep -oE '(^|[][ |])(--[a-z][-a-z]*|/[a-z]+)' | sed 's/^[][ |]//' |
        LC_ALL=C sort -u
}
for program in portprog mobprog engterm vtrconfig radiosim; do
    printed=$(help_options "$program")
    [[ -n $printed ]] || fail "$program --help printed no options"
    complete_line "$program "
    offered=$(printf '%s\n' "${COMPREPLY[@]}")
    for first in "${COMPREPLY[@]}"; do
        for line in "$program $first -" "$program $first x -" "$program $first x x -"; do
            complete_line "$line"
            offered+=$'\n'$(printf '%s\n' "${COMPREPLY[@]}")
        done
    done
    offered=$(grep -E '^(--|/[a-z]+$)' <<<"$offered" | LC_ALL=C sort -u)
    missing=$(LC_ALL=C comm -23 <(echo "$printed") <(echo "$offered") | paste -sd' ')
    unknown=$(LC_ALL=C comm -13 <(echo "$printed") <(echo "$offered") | paste -sd' ')
    [[ -z $missing ]] || fail "$program: --help prints $missing, the completion does not offer it"
    [[ -z $unknown ]] || fail "$program: the completion offers $unknown, --help does not print it"
done

((failures == 0)) || exit 1
echo "completion: all cases passed"
