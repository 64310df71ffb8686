#!/usr/bin/env bash
# radiosim on a pseudo-terminal: the replies of both kinds, the state file, fault options,
# pacing, and a clean end on SIGTERM. Usage: radiosim.sh BIN_DIR
set -u
bin=${1:?usage: radiosim.sh BIN_DIR}
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
check() {  # check NAME EXPECTED ACTUAL
    if [[ "$2" == "$3" ]]; then echo "ok: $1"; else echo "FAIL: $1: expected [$2] got [$3]"; failures=$((failures + 1)); fi
}

# start NAME ARGS...: radiosim in the background on $work/NAME
start() {
    local name=$1
    shift
    "$bin/radiosim" --link "$work/$name" "$@" >"$work/$name.out" 2>&1 &
    pids+=($!)
    last=$!
    for _ in $(seq 50); do [[ -L "$work/$name" ]] && return 0; sleep 0.1; done
    echo "FAIL: radiosim $name did not start: $(cat "$work/$name.out")"
    exit 1
}

# exchange LINK FRAME COUNT: sends the frame, prints up to COUNT reply bytes (cat -v form);
# a read waits at most 1 second for the next byte.
exchange() {
    stty -F "$1" raw -echo min 0 time 10
    exec 3<>"$1"
    printf "$2" >&3
    head -c "$3" <&3 | cat -v
    exec 3>&-
}
# timed_exchange LINK FRAME COUNT: exchange, its reply in $reply and the time it took in $took (ns).
timed_exchange() {
    local t0
    t0=$(date +%s%N)
    reply=$(exchange "$@")
    took=$(($(date +%s%N) - t0))
}

cd "$work" || exit 1
start COM1 --kind portable --state "$work/portable.state"
portable=$last
check "portable identity" "^B10001E240MPT1327 CH 1-200DEMO NET^C" "$(exchange "$work/COM1" '\002R\003' 35)"
image=$(exchange "$work/COM1" '\002A\003' 260)
check "portable image length" 262 "${#image}"  # ^B and ^C count two characters each
check "portable image start" "^B02076404D2" "${image:0:12}"
check "unknown command" "^B0^C" "$(exchange "$work/COM1" '\002Z\003' 3)"
check "state file written" 'serial = "01E240"' "$(grep '^serial' portable.state)"

kill -TERM "$portable"
wait "$portable"
check "exit status on SIGTERM" 0 $?
check "link removed" no "$([[ -e "$work/COM1" || -L "$work/COM1" ]] && echo yes || echo no)"
check "stop reported" "radiosim: stopped" "$(tail -1 COM1.out)"

# What the state file holds is what the radio reports.
sed -i 's/^serial = .*/serial = "0F4240"/' portable.state
start COM1 --kind portable --state "$work/portable.state"
check "state read back" "^B1000F4240" "$(exchange "$work/COM1" '\002R\003' 10)"
kill -TERM "$last"

start COM2 --kind mobile --status A=4 --silent R
check "mobile status fault" "^B4^C" "$(exchange "$work/COM2" '\002A\003' 3)"
check "mobile silent" "" "$(exchange "$work/COM2" '\002R\003' 3)"
kill -TERM "$last"

start COM3 --kind mobile
timed_exchange "$work/COM3" '\002A\003' 260
mobile=$reply
check "mobile image end" "4D654321^C" "${mobile: -10}"
check "unpaced reply under 0.5 s" yes "$( ((took < 500000000)) && echo yes || echo no)"
kill -TERM "$last"

# At 2400 baud the 3-byte frame and the 260-byte image take at least 1.08 seconds.
start COM4 --kind mobile --pace 2400
timed_exchange "$work/COM4" '\002A\003' 260
check "paced reply whole" "${mobile}" "${reply}"
check "paced reply takes the line's time" yes "$( ((took >= 1080000000)) && echo yes || echo no)"
kill -TERM "$last"

# The fault radio accepts B and keeps its digit 3 changed: A reads back "0514D2...".
start COM5 --kind portable --change-digit 3
block="0504D2$(printf '0%.0s' $(seq 248))"
sum=$((0x55 + 0x05 + 0x04 + 0xD2))
check "changed digit: B accepted" "^B7^C" "$(exchange "$work/COM5" "\002B${block}$(printf '%02X' $((sum & 255)))\003" 3)"
image=$(exchange "$work/COM5" '\002A\003' 260)
check "changed digit kept" "^B02070514D2000000" "${image:0:18}"
kill -TERM "$last"
"$bin/radiosim" --kind portable --change-digit 255 >/dev/null 2>&1
check "changed digit beyond the block refused" 2 $?

# The faults that dress up a reply, on the letters given: R too long, Z late (within the
# exchange's 1-second wait), A as it is.
start COM6 --kind portable --long R=3 --delay-for Z=0.7
long=$(exchange "$work/COM6" '\002R\003' 40)
check "long reply: extra digits before ETX" "^B10001E240MPT1327 CH 1-200DEMO NET" "${long:0:35}"
check "long reply: 3 more characters" 40 "${#long}"
check "long reply: A untouched" "^B02076404D2" "$(exchange "$work/COM6" '\002A\003' 260 | head -c 12)"
timed_exchange "$work/COM6" '\002Z\003' 3
check "late reply" "^B0^C" "$reply"
check "late reply after 0.7 s" yes "$( ((took >= 700000000)) && echo yes || echo no)"
kill -TERM "$last"
"$bin/radiosim" --kind unit --noise-before B=3 >/dev/null 2>&1
check "noise before a reply refused for the unit" 2 $?
"$bin/radiosim" --kind portable --delay-for R >/dev/null 2>&1
check "delay for letters without seconds refused" 2 $?

"$bin/radiosim" --kind pager >/dev/null 2>&1
check "bad kind refused" 2 $?
echo "kind = mobile" >mobile.state
"$bin/radiosim" --kind portable --state "$work/mobile.state" >/dev/null 2>&1
check "state of another kind refused" 2 $?

exit $((failures > 0))
