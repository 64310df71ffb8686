#!/usr/bin/env bash
# A bad line under one running programmer: radiosim on the pseudo-terminal of COM1 is restarted
# with one fault after another while portprog (then mobprog) stays up. Each time the R option
# shows its message (a reply that is not one is told as unreadable), the operator gets back to the
# main menu, and the program goes on; X at the end ends it as always, the terminal as it was.
#   cable pulled in the middle of a reply (radiosim's hang-up fault, and radiosim killed),
#   a flood of noise, a reply cut short, a radio that answers only every other frame; the same
#   faults while a radio is programmed (P option).
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/fleet-files.bash"

# run_program PROGRAM KIND: the program in the pane, with a sound radio on the line for its
# start-up (portprog raises DTR there); its exit status and the terminal modes kept.
run_program() {
    work="$(e2e_workdir "$bin" "$1")"
    e2e_radiosim "$bin" "$work" --kind "$2"
    e2e_run "$work" "$bin/$1"
    main_menu
    e2e_stop_radiosim
}

# to_program: the P option with TEST.NET and CUST1.FLE, up to the answer Y to "OK to Program".
to_program() {
    key P
    e2e_wait_for "Enter File Name of Network"
    key TEST Enter
    e2e_wait_for "Enter File Name of Customer"
    key CUST1 Enter
    e2e_wait_for "Do you wish to change any of these (Y/N)"
    key N
    e2e_wait_for "Range is  0 - 127"
    key P
    e2e_wait_for "OK to Program (Y/N)"
    key Y
}

# end_program: X ends the program as always.
end_program() {
    e2e_end_run "$work" X
    e2e_expect "End of Program"
}

e2e_start 80 25 "sleep 600"

# --- portprog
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

# --- mobprog: its only frame (A) of the R option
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
