#!/usr/bin/env bash
# A bad line under one running engterm: radiosim --kind unit on the pseudo-terminal of COM1 is
# restarted with one fault after another while engterm stays up. Each time the mistake boxes
# name what happened, ESC leads back to the menu, and nothing is called sent that was not:
#   a block reply cut short (no ETX), a unit that answers only every other block frame,
#   the cable pulled in the middle of a paced download (radiosim killed), and in the middle of
#   a reply (radiosim's hang-up fault); then a sound unit takes the file again, and X ends
#   engterm with status 0 and the terminal modes as they were. The files are srec_cat's own
#   output with its defaults (an S5 count record and no S9).
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"

work="$(e2e_workdir "$bin")"
command -v srec_cat > /dev/null || fail "srec_cat is needed (Debian package srecord)"
# A channel table of 8 filled blocks, and trunking software filling the whole window.
srec_cat -generate 0x8E00 0x9200 -repeat-data 0x01 0x8E 0x40 0x00 0x12 0x34 -o "$work/CHAN1.SRF"
srec_cat -generate 0x1000 0x8E00 -repeat-string "TRUNKING" -o "$work/SOFT1.SRF"
grep -q '^S5' "$work/SOFT1.SRF" || fail "srec_cat wrote no S5 record"

E2E_MISTAKE_BOX='MISTAKE - %s - press <ESC>'  # engterm's box
# download KEY NAME: the option, its file list, the name typed.
download() {
    key "$1"
    e2e_wait_for "$2"
    key "$2" Enter
}
# boxes_until_menu FIRST OTHER...: the box FIRST, then any number of boxes FIRST or OTHER...,
# each put away with ESC, until the menu is back; any other box, or no menu, fails.
boxes_until_menu() {
    local screen box t known deadline=$((SECONDS + 30))
    e2e_wait_for "$(mistake_box "$1")" 15
    while [ "$SECONDS" -lt "$deadline" ]; do
        screen="$(e2e_capture)"
        box="$(sed -n 24p <<< "$screen")"
        if [[ "$box" == *"MISTAKE - "* ]]; then
            known=no
            for t in "$@"; do [[ "$box" == "$(mistake_box "$t")"* ]] && known=yes; done
            [ "$known" = yes ] || fail "unexpected box: $box"
            key Escape
            # The same text may come again at once: a moment for the key to be taken first.
            sleep 0.3
        elif grep -qF "Enter Option [ ]" <<< "$screen"; then
            return
        else
            sleep 0.05
        fi
    done
    fail "the menu did not come back"
}

e2e_start 80 25 "sleep 600"
e2e_radiosim "$bin" "$work" --kind unit
e2e_run "$work" "$bin/engterm"
main_menu
e2e_stop_radiosim

# Every block reply cut after STX and the status: no ETX, so the wait lasts its 3 seconds and
# two characters are no reply; the end frame's reply is whole.
e2e_radiosim "$bin" "$work" --kind unit --cut B=2
download c CHAN1
mistake "Unit did not reply"
mistake "Download stopped at Block 0 - not complete"
main_menu
e2e_expect_not "That sent O.K"
e2e_stop_radiosim

# Only every other block frame answered: block 0 is, block 1 is not.
e2e_radiosim "$bin" "$work" --kind unit --alternate B
download c CHAN1
mistake "Unit did not reply"
mistake "Download stopped at Block 1 - not complete"
main_menu
e2e_stop_radiosim

# The cable pulled in the middle of a paced download of trunking software (252 blocks at
# 19200 baud): the device is gone, the download ends without a verdict of success.
e2e_radiosim "$bin" "$work" --kind unit --pace 19200
download n SOFT1
e2e_wait_for "Block - 5" 20
e2e_expect_not "MISTAKE"
kill -KILL "$E2E_SIM"
e2e_wait_radiosim
# The freed pseudo-terminal number may be taken at once by another program on the machine: the
# link is pointed at a device that is surely gone, as it would be for a pulled adapter.
ln -sfn "$work/COM1-pulled" "$work/COM1"
boxes_until_menu "Transmit data to the portable failed" "Unit did not reply"
e2e_expect "DOWNLOAD TRUNKING SOFTWARE"
# With the device gone the next download cannot open the port: the error text, then the menu.
download c CHAN1
mistake "An error No  68/ 0"
main_menu

# The cable pulled in the middle of the first block's reply (half of it came).
e2e_radiosim "$bin" "$work" --kind unit --hangup B
download c CHAN1
boxes_until_menu "Transmit data to the portable failed" "Unit did not reply"
e2e_wait_radiosim
grep -q "hung up" "$work/radiosim.out" || fail "radiosim did not hang up: $(cat "$work/radiosim.out")"

# A sound unit again: the same engterm sends the table, then X.
e2e_radiosim "$bin" "$work" --kind unit
download c CHAN1
e2e_wait_for "That sent O.K - Press any Key" 15
e2e_expect "Block - 35"
key z
main_menu
e2e_stop_radiosim
e2e_end_run "$work" x
e2e_expect "End of Program"
echo "PASS"
