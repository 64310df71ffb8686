#!/usr/bin/env bash
# portprog in tmux sends a quickdial list to a radiosim portable over a pseudo-terminal, then
# reads it back into a new file: what the radio keeps (its state file) and what is saved.
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"

work="$(e2e_workdir "$bin")"
e2e_radiosim "$bin" "$work" --kind portable --state "$work/radio.state"
e2e_start 80 25 "cd '$work' && '$bin/portprog'; echo rc=\$?; exec sleep 600"
main_menu

# A new list: entry 1 typed, back out of the editor, download, no second portable.
key Q
e2e_wait_for "Enter filename ["
key QD1 Enter
e2e_wait_for "Edit_quickdial_text"
key E
e2e_wait_for "No for Quickdial  1"
key "12*34" Enter
e2e_wait_for "No for Quickdial  2"
key Escape
e2e_wait_for "No for Quickdial  1"
key Escape
main_menu
key D
e2e_wait_for "Send quickdial to another portable" 20
e2e_expect_not "MISTAKE"
key N
main_menu
grep -qx 'quickdial.1 = "12\*34"' "$work/radio.state" || fail "the radio did not keep entry 1: $(cat "$work/radio.state")"

# Another file, filled from the radio and saved; the changed QD1 is not kept (No).
key F
e2e_wait_for "Do you want to save this list back to disk (Y/N) [ ]"
key N
e2e_wait_for "Enter filename ["
key QD2 Enter
e2e_wait_for "Edit_quickdial_text"
key U
e2e_wait_for "  1 [12*34" 20
e2e_expect_not "MISTAKE"
key S
e2e_wait_for "SAVING QUICKDIAL DATA ON DISK******** as filename QD2.QDL"
main_menu
[ "$(head -1 "$work/QD2.QDL")" = $'001 12*34\r' ] || fail "QD2.QDL line 1: $(head -1 "$work/QD2.QDL" | od -c)"
[ ! -e "$work/QD1.QDL" ] || fail "QD1.QDL was written without a save"
[ "$(grep -c $'\r$' "$work/QD2.QDL")" = 99 ] || fail "QD2.QDL does not hold 99 lines"
key Escape
e2e_wait_for "Generate_a_network_configuration"
key X
e2e_wait_for "rc=0"
echo "PASS"
