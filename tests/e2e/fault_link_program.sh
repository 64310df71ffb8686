#!/usr/bin/env bash
# A bad line under one running portprog while it programs a radio (P option): the cable pulled
# in the middle of the reply to D, then a radio that answers R but not B, where the operator
# refuses the retry and is back on the box screen; X at the end ends portprog as always, the
# terminal as it was.
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/fault-link.bash"
source "$(dirname "$0")/lib/fleet-files.bash"

e2e_start 80 25 "sleep 600"
run_program portprog portable

# Programming: the cable pulled in the middle of the reply to D (the network message), then a
# radio that answers R but not B: the operator refuses the retry and is back on the box screen.
e2e_fleet_files "$work"
e2e_radiosim "$bin" "$work" --kind portable --hangup D
to_program
mistake_to_menu "A Framing Error Occurred"
e2e_wait_radiosim
e2e_radiosim "$bin" "$work" --kind portable --alternate '*'
to_program
mistake "Portable did not reply"
e2e_wait_for "Try again (Y/N)"
key Y
mistake "Portable did not reply"
e2e_wait_for "Try again (Y/N)"
key N
e2e_wait_for "Range is  0 - 127"
e2e_expect "Existing Parameters - CUST1"
key Escape
e2e_wait_for "Do you want to save this list back to disk (Y/N)"
key N
main_menu
e2e_stop_radiosim

end_program
echo "PASS"
