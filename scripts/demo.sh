#!/usr/bin/env bash
# A dry run: prepares demo/ with a config.vtr (password DEMO12, port 1), a site.cfg and, for
# portprog and mobprog, the sample network DEMO.NET and fleet DEMO.FLE, and starts the program
# there. Usage: scripts/demo.sh [portprog|mobprog|engterm]
# DEMO_BIN (the programs, default build/bin) and DEMO_DIR (default demo/) are for the tests.
set -euo pipefail
program="${1:-portprog}"
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${DEMO_BIN:-$root/build/bin}"
demo="${DEMO_DIR:-$root/demo}"

case "$program" in
    portprog | mobprog | engterm) ;;
    *) echo "demo: unknown program '$program' (portprog, mobprog or engterm)" >&2; exit 2 ;;
esac
needed=("$program" vtrconfig)
if [ "$program" != engterm ]; then needed+=(vtrsamples); fi
for tool in "${needed[@]}"; do
    if [ ! -x "$bin/$tool" ]; then
        echo "demo: $bin/$tool is missing; run make demo" >&2
        exit 1
    fi
done

mkdir -p "$demo"
cd "$demo"
# COM1 is the device the simulated radio offers at demo/COM1; COM2-COM4 lead nowhere.
cat > site.cfg <<CFG
# Written by scripts/demo.sh: the demo's port mapping.
com1 = $demo/COM1
com2 = $demo/COM2
com3 = $demo/COM3
com4 = $demo/COM4
CFG
"$bin/vtrconfig" --password DEMO12 --port 1 > /dev/null
# A network and a fleet to program the radio with at once (files of earlier demos are kept).
if [ "$program" != engterm ]; then "$bin/vtrsamples" > /dev/null; fi

# The simulated radio on demo/COM1 (portable for portprog, mobile for mobprog, the engineering
# unit at line speed for engterm); a radio keeps its state in demo/, so what was programmed can
# be read back in a later demo. It ends with the demo.
radio_pid=""
stop_radio() {
    if [ -n "$radio_pid" ]; then
        kill "$radio_pid" 2>/dev/null || true
        wait "$radio_pid" 2>/dev/null || true
    fi
}
trap stop_radio EXIT
case "$program" in
    portprog) kind=portable ;;
    mobprog) kind=mobile ;;
    engterm) kind=unit ;;
    *) kind="" ;;
esac
if [ "$kind" = unit ]; then
    radio_options=(--pace 19200)
    # Sample S-record files to download, made once.
    if ! ls ./*.SRF > /dev/null 2>&1; then
        bash "$root/scripts/engterm-samples.sh" "$demo" || echo "(no sample .SRF files were made)"
    fi
else
    radio_options=(--state "$demo/radio-$kind.state")
fi
if [ -n "$kind" ] && [ -x "$bin/radiosim" ]; then
    "$bin/radiosim" --kind "$kind" --link "$demo/COM1" "${radio_options[@]}" > radiosim.log 2>&1 &
    radio_pid=$!
    for _ in $(seq 50); do
        [ -L "$demo/COM1" ] && break
        kill -0 "$radio_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -L "$demo/COM1" ]; then
        if [ "$kind" = unit ]; then what="engineering unit"; else what="$kind radio"; fi
        echo "Simulated $what on demo/COM1 (log: demo/radiosim.log)"
    else
        echo "(the simulated radio did not start: $(cat radiosim.log))"
        radio_pid=""
    fi
fi
if [ ! -e "$demo/COM1" ]; then
    echo "(no simulated radio at demo/COM1: talking to a radio gives error 68)"
fi

echo "Demo of $program in $demo"
if [ "$program" != engterm ]; then
    echo "The operator password is: DEMO12"
    echo "To program the simulated radio: P, network DEMO, customer DEMO, N, then P and Y"
fi
if [ -t 0 ]; then
    read -r -p "Press Enter to start $program ... " _ || true
fi
"$bin/$program"
