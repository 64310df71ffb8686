#!/usr/bin/env bash
# A first dry run as the demo prepares it: scripts/demo.sh makes config.vtr, site.cfg, the
# sample network and fleet files and the simulated portable, and starts portprog; the P option
# programs the radio with network DEMO and customer DEMO at the first try. A second demo in the
# same folder keeps a fleet file edited since.
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"
demo_script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/demo.sh"
demo="$E2E_TMP/demo"

e2e_start 80 25 "DEMO_BIN='$bin' DEMO_DIR='$demo' bash '$demo_script' portprog; echo demo ended \$?; exec sleep 600"

e2e_wait_for "Press Enter to start portprog"
e2e_expect "P, network DEMO, customer DEMO"
[ -f "$demo/DEMO.NET" ] && [ -f "$demo/DEMO.FLE" ] || fail "the sample files are missing: $(ls "$demo")"
key Enter
main_menu
key P
e2e_wait_for "Enter File Name of Network"
e2e_expect "DEMO"
key DEMO Enter
e2e_wait_for "Enter File Name of Customer"
key DEMO Enter
e2e_wait_for "Do you wish to change any of these (Y/N)"
e2e_expect "Existing Parameters - DEMO"
key N
e2e_wait_for "Range is  0 - 127"
key P
e2e_wait_for "OK to Program (Y/N)"
key Y
e2e_wait_for "That sent O-K - Program Another [Y/N]" 15
e2e_expect_not "MISTAKE"
# The fleet's prefix 20 (14 hex) and ident 101 (0065 hex) are in the radio now.
grep -q '^block = 140065' "$demo/radio-portable.state" ||
    fail "the radio holds no new block: $(grep '^block' "$demo/radio-portable.state")"
key N
e2e_wait_for "Do you want to save this list back to disk (Y/N)"
key N
main_menu
key X
e2e_wait_for "demo ended 0"

# Again in the same folder: an edited fleet file stays as it is.
printf 'edited\r\n' > "$demo/DEMO.FLE"
e2e_tmux respawn-pane -k -t e2e:0 "DEMO_BIN='$bin' DEMO_DIR='$demo' bash '$demo_script' portprog; echo second demo ended \$?; exec sleep 600"
e2e_wait_for "Press Enter to start portprog"
[ "$(cat "$demo/DEMO.FLE")" = $'edited\r' ] || fail "the edited DEMO.FLE was written over"
# Ended through the exit option, so the demo's radio is gone before the folder is removed.
key Enter
main_menu
key X
e2e_wait_for "second demo ended 0"
echo "PASS"
