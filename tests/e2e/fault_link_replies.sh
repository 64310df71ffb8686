#!/usr/bin/env bash
# Replies that are none under one running portprog while it reads radios: radiosim on the
# pseudo-terminal of COM1 is restarted with one fault after another while portprog stays up.
# Each time the R option shows its message (a reply that is not one is told as unreadable), the
# operator gets back to the main menu, and the program goes on; X at the end ends it as always,
# the terminal as it was.
#   a flood of noise, a reply cut short, a radio that answers only every other frame.
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/fault-link.bash"

e2e_start 80 25 "sleep 600"
run_program portprog portable

# A flood of noise at line speed in place of every reply (3 seconds of it): no reply, and
# nothing of it is shown as the radio's.
e2e_radiosim "$bin" "$work" --kind portable --pace 9600 --garbage '*=100000'
key R
e2e_wait_for "unreadable reply - R" 15
expect_row 4 "Serial Number -"
e2e_expect_not "Serial Number - 0"
mistake_to_menu "Portable gave an unreadable reply - R"
e2e_stop_radiosim

# The image cut short after 60 characters: the identity is shown, the image is not taken.
e2e_radiosim "$bin" "$work" --kind portable --cut A=60
key R
e2e_wait_for "unreadable reply - A" 10
expect_row 4 "Serial Number - 123456"
e2e_expect_not "Indiv Pfix - 100"
mistake_to_menu "Portable gave an unreadable reply - A"
e2e_stop_radiosim

# Only every other frame answered: R is, A is not.
e2e_radiosim "$bin" "$work" --kind portable --alternate '*'
key R
mistake_to_menu "Portable did not reply"
key R
mistake_to_menu "Portable did not reply"
e2e_stop_radiosim
end_program
echo "PASS"
