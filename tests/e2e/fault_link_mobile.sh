#!/usr/bin/env bash
# A bad line under one running mobprog: its only frame (A) of the R option answered every other
# time, then the cable pulled in the middle of the reply; X at the end ends mobprog as always,
# the terminal as it was.
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/fault-link.bash"

e2e_start 80 25 "sleep 600"
run_program mobprog mobile
e2e_radiosim "$bin" "$work" --kind mobile --alternate A
key R
e2e_wait_for "[R]eturn to main menu"
expect_row 4 "Serial Number - 654321"
key R
main_menu
key R
mistake_to_menu "Mobile did not reply"
e2e_stop_radiosim

e2e_radiosim "$bin" "$work" --kind mobile --hangup A
key R
mistake_to_menu "A Framing Error Occurred"
e2e_wait_radiosim
end_program
echo "PASS"
