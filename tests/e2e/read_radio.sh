#!/usr/bin/env bash
# portprog and mobprog in tmux read a radiosim radio over a pseudo-terminal: the R option shows
# the radio's serial number and idents, "R" goes back to the main menu, X ends the program.
# The serial trace (VTR_TRACE) records both frames and both replies.
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"

# read_with PROGRAM KIND
read_with() {
    local program=$1 kind=$2 work
    work="$(e2e_workdir "$bin" "$1")"
    e2e_radiosim "$bin" "$work" --kind "$kind"
    e2e_start 80 25 "cd '$work' && VTR_TRACE='$work/trace.txt' '$bin/$program'; echo rc=\$?; exec sleep 600"
    main_menu
    key R
    e2e_wait_for "[R]eturn to main menu"
    e2e_expect_not "MISTAKE"
    if [ "$kind" = portable ]; then
        expect_row 3 "READ PORTABLE DETAILS"
        expect_row 4 "Serial Number - 123456"
        expect_row 9 "MPT1327"
        expect_row 13 "DEMO NET"
    else
        expect_row 3 "READ MOBILE DETAILS"
        expect_row 4 "Serial Number - 654321"
        expect_row 11 "DEMO NET"
    fi
    expect_row 4 "Cntrl Category - A"
    expect_row 6 "Indiv Pfix - 100"
    expect_row 6 "Indiv Ident - 1234"
    expect_row 9 "1 - 8001"
    expect_row 12 "1 - 100/1001"
    expect_row 12 "3 -  ST/0001"
    expect_row 18 "IBI - 0020"
    expect_row 20 "Tel 1 - PSTN/01234567"
    key x
    e2e_expect "[R]eturn to main menu"  # only R leaves
    key r
    main_menu
    key X
    e2e_wait_for "rc=0"
    e2e_tmux kill-server
    e2e_stop_radiosim
    grep -q '>  02 41 03 .*\.A\.' "$work/trace.txt" || fail "no A frame in the trace: $(cat "$work/trace.txt")"
    grep -q '<  02 ' "$work/trace.txt" || fail "no reply in the trace"
}

read_with portprog portable
read_with mobprog mobile
echo "PASS"
