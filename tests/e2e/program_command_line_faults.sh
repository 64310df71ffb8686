#!/usr/bin/env bash
# portprog --program --yes against radiosim on a pseudo-terminal, paced at 9600 baud, with a
# fault on the line: a radio that does not answer ends with 1, replies that are not well formed
# with 1 and "unreadable X" (an image too long: nothing is taken from it and B is not sent;
# noise before the reply to B: the radio took the block, which the run cannot tell, and says so).
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/fleet-files.bash"

work="$(e2e_workdir "$bin")"
cd "$work"
e2e_fleet_files "$work"

e2e_radiosim "$bin" "$work" --kind portable --state "$work/radio.state" --pace 9600 --silent R
expect 1 "$bin/portprog" --program --network TEST --fleet CUST1 --ident 1240 --yes
has out "$(printf '5/1240\t-\tno-reply')"
has out "Summary: 1 radio, 0 programmed, 1 failed, 0 skipped"

# Replies that are not one: an image too long, and noise before the reply to B.
e2e_stop_radiosim
e2e_radiosim "$bin" "$work" --kind portable --state "$work/radio.state" --pace 9600 --long A=2
expect 1 "$bin/portprog" --program --network TEST --fleet CUST1 --ident 1260 --yes
has out "$(printf '5/1260\t123456\tunreadable A - Portable gave an unreadable reply - A\t')"
grep -q '^block = 0504EC' radio.state && fail "B was sent after an unreadable backup"
e2e_stop_radiosim
e2e_radiosim "$bin" "$work" --kind portable --state "$work/radio.state" --pace 9600 --noise-before B=3
expect 1 "$bin/portprog" --program --network TEST --fleet CUST1 --ident 1261 --yes
has out "$(printf '5/1261\t123456\tunreadable B - Portable gave an unreadable reply - B\t')"
grep -q '^block = 0504ED' radio.state || fail "the radio does not hold what B sent: $(grep '^block' radio.state)"
e2e_stop_radiosim
echo "PASS"
