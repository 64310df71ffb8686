#!/usr/bin/env bash
# portprog --program --count 3 in a terminal against radiosim on a pseudo-terminal, paced at
# 9600 baud: the question before each radio, one result line a radio, the summary and status 0,
# the radio's state holding the last ident; the same command with standard input not a terminal
# and without --yes ends with status 2 before a frame is sent, a usage error with 2, a reader of
# standard output that goes away ends the batch after the radio being written (its line and the
# summary on standard error), and Ctrl-C while a radio is being written with 130 and a last line
# naming the radio whose state is unknown. (program_command_line_faults.sh: a radio that does
# not answer, and replies that are not well formed.)
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/fleet-files.bash"

work="$(e2e_workdir "$bin")"
cd "$work"
e2e_radiosim "$bin" "$work" --kind portable --state "$work/radio.state" --pace 9600
e2e_fleet_files "$work"

expect 2 "$bin/portprog" --program --network TEST --fleet CUST1 --count 3
has err "standard input is not a terminal"
grep -q '^block = 0504D2' radio.state && fail "a radio was written without a terminal"

e2e_start 200 30 "exec sleep 600"
e2e_run "$work" bash -c "'$bin/portprog' --program --network TEST --fleet CUST1 --count 3 > out.txt"
e2e_wait_for "Connect radio 1 of 3 (ident 5/1234) - Enter to program, q to stop"
key Enter
e2e_wait_for "Connect radio 2 of 3 (ident 5/1235)" 15
key Enter
e2e_wait_for "Connect radio 3 of 3 (ident 5/1236)" 15
key Enter
e2e_wait_for "modes saved" 15
e2e_expect "rc=0"
e2e_same_modes "$work"
[ "$(grep -c "$(printf '\t123456\tok\t')" out.txt)" = 3 ] || fail "result lines: $(cat out.txt)"
grep -q "^5/1236$(printf '\t')" out.txt || fail "no line for 5/1236: $(cat out.txt)"
grep -qx "Summary: 3 radios, 3 programmed, 0 failed, 0 skipped" out.txt || fail "summary: $(cat out.txt)"
grep -q '^block = 0504D4' radio.state || fail "the radio's state holds not ident 1236: $(grep '^block' radio.state)"

expect 2 "$bin/portprog" --program --network TEST --count 3 --yes
has err "--program needs --network NAME and --fleet NAME"

# A reader of standard output that goes away after the first line: no SIGPIPE; the batch ends
# after the radio being written, whose line and the summary go to standard error, status 1.
status=0  # with pipefail: portprog's, head's is 0
"$bin/portprog" --program --network TEST --fleet CUST1 --ident 1250 --count 3 --yes \
    2> pipe-err.txt < /dev/null | head -n 1 > pipe-out.txt || status=$?
[ "$status" = 1 ] || fail "a closed standard output ended it with $status: $(cat pipe-err.txt)"
grep -q "^5/1250$(printf '\t')" pipe-out.txt || fail "first line: $(cat pipe-out.txt)"
has pipe-err.txt "$(printf '5/1251\t123456\tok\t')"
has pipe-err.txt "Summary: 2 radios, 2 programmed, 0 failed, 0 skipped, standard output closed"
grep -q '^block = 0504E3' radio.state || fail "not ident 1251 in the radio: $(grep '^block' radio.state)"

# Ctrl-C while the radio takes its time to answer the write messages.
e2e_stop_radiosim
e2e_radiosim "$bin" "$work" --kind portable --state "$work/radio.state" --pace 9600 --delay 1
e2e_run "$work" "$bin/portprog" --program --network TEST --fleet CUST1 --ident 1241 --yes
e2e_wait_for "PROGRAMMING" 10
key C-c
e2e_wait_for "modes saved" 10
e2e_expect "rc=130"
e2e_expect "ident 5/1241 (serial 123456) was being written: its state is unknown"
e2e_same_modes "$work"
sqlite3 register.db "select result from records where ident = 1241" | grep -qx interrupted ||
    fail "the register does not say interrupted: $(sqlite3 register.db 'select ident, result from records')"
echo "PASS"
