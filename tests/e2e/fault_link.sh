#!/usr/bin/env bash
# The cable pulled under one running portprog while it reads radios: radiosim on the
# pseudo-terminal of COM1 is restarted with one fault after another while portprog stays up.
# Each time the R option shows its message, the operator gets back to the main menu, and the
# program goes on; X at the end ends it as always, the terminal as it was.
#   the cable pulled in the middle of a reply (radiosim's hang-up fault), the port missing
#   then, and radiosim killed while the program waits for a reply.
# (fault_link_replies.sh: replies that are none; fault_link_program.sh: the line while a radio
# is programmed; fault_link_mobile.sh: mobprog's.)
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/fault-link.bash"

e2e_start 80 25 "sleep 600"

run_program portprog portable

# The cable pulled while the image comes in: half of it, then the line is gone.
e2e_radiosim "$bin" "$work" --kind portable --hangup A
key R
mistake_to_menu "A Framing Error Occurred"
e2e_wait_radiosim
# With the radio gone the port itself is missing: the general error text, then the menu.
key R
mistake_to_menu "An error No 68/1"

# radiosim killed while the program waits for the identity reply.
e2e_radiosim "$bin" "$work" --kind portable --delay 2
key R
e2e_wait_for "INTERROGATING PORTABLE"
kill -KILL "$E2E_SIM"
e2e_wait_radiosim
mistake_to_menu "A Framing Error Occurred"

end_program
echo "PASS"
