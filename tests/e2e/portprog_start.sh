#!/usr/bin/env bash
# portprog in an 80x25 terminal: the title, then the main screen; X ends it, "End of Program"
# stays visible at the prompt and the terminal modes are as they were.
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"

e2e_start 80 25 "sleep 600"  # the server first, so a spare tty exists for COM1
work="$(e2e_workdir "$bin" work "$(e2e_spare_tty)")"
e2e_run "$work" "$bin/portprog"

e2e_wait_for "ORWEN PORTABLE PROGRAMMING  Ver 0.0G"
e2e_expect "╔════"  # line characters as Unicode, not letters of the alternate character set
main_menu
e2e_expect "Generate_a_network_configuration"
e2e_expect_not "MISTAKE"

e2e_end_run "$work" x
e2e_expect "End of Program"
e2e_expect_not "Enter Option"  # the full screen has been given back
echo "PASS"
