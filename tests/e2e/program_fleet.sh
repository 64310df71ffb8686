#!/usr/bin/env bash
# One fleet programmed into a simulated portable: portprog in an 80x25 terminal, radiosim on a
# pseudo-terminal as COM1. The P option sends the fleet and the network; the radio's state file
# then holds the new personality, and the R option reads the programmed idents back.
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/fleet-files.bash"

work="$(e2e_workdir "$bin")"
cd "$work"
e2e_radiosim "$bin" "$work" --kind portable --state "$work/radio.state"

e2e_fleet_files "$work"

e2e_start 80 25 "cd '$work' && '$bin/portprog'; exec sleep 600"

main_menu
key P
e2e_wait_for "Enter File Name of Network"
key TEST Enter
e2e_wait_for "Enter File Name of Customer"
key CUST1 Enter
e2e_wait_for "Do you wish to change any of these (Y/N)"
e2e_expect "Existing Parameters - CUST1"
key N
e2e_wait_for "Range is  0 - 127"
e2e_expect "Ind Fleet No 2100"
key P
e2e_wait_for "OK to Program (Y/N)"
key Y
e2e_wait_for "That sent O-K - Program Another [Y/N]" 15
e2e_expect "Ser No - 123456"
e2e_expect_not "MISTAKE"
grep -q '^block = 0504D20000' radio.state || fail "the radio's state holds no new block: $(grep '^block' radio.state)"
grep -q '^network_block = 00650066' radio.state || fail "the radio's state holds no network download: $(grep '^network_block' radio.state)"
key N
e2e_wait_for "Do you want to save this list back to disk (Y/N)"
key N
main_menu
key R
e2e_wait_for "[R]eturn to main menu" 10
e2e_expect "READ PORTABLE DETAILS"
# Read back: the prefix, the ident, group 1, directory entry 1, a status entry, the IBI, number 1.
for text in "Indiv Pfix - 005" "Indiv Ident - 1234" "1 - 8001" "1 - 005/1001" "2 -  ST/0007" "IBI - 0200" \
    "Tel 1 - PSTN/01234567"; do
    e2e_expect "$text"
done
key R
main_menu
key X
e2e_wait_for "End of Program"
echo "PASS"
