#!/usr/bin/env bash
# engterm in tmux downloads a channel table into a radiosim unit over a pseudo-terminal: the
# file list, the progress bar, "That sent O.K - Press any Key", the menu again, X ends it. The
# serial trace holds the start frame, all 36 block frames (the blank ones too) and the end frame.
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/srecord-files.bash"

work="$(e2e_workdir "$bin")"

e2e_channel_table "$work/CHAN1.SRF"

e2e_radiosim "$bin" "$work" --kind unit --pace 19200

e2e_start 80 25 "cd '$work' && VTR_TRACE='$work/trace.txt' '$bin/engterm'; echo rc=\$?; exec sleep 600"
e2e_wait_for "VANTORA ENGINEERING TERMINAL Ver 1.00"
e2e_wait_for "Port Number is COM1:"
main_menu
e2e_expect "download_a_Channel_table"
key c
e2e_wait_for "DOWNLOAD CHANNEL TABLE"
e2e_expect "CHAN1"
key chan1 Enter
e2e_wait_for "Block - "
e2e_wait_for "That sent O.K - Press any Key" 20
e2e_expect "Block - 35"
e2e_expect "██████████████████████████████████████████████████"
e2e_expect_not "MISTAKE"
key z
main_menu
key x
e2e_wait_for "rc=0"
e2e_expect "End of Program"
e2e_tmux kill-server
e2e_stop_radiosim

trace="$work/trace.txt"
grep -q '>  02 48 03 ' "$trace" || fail "no start frame in the trace: $(head -5 "$trace")"
blocks=$(grep -c '>  02 83 ' "$trace" || true)
[ "$blocks" = 36 ] || fail "$blocks block frames in the trace, not 36"
grep -q '>  02 83 9F 80 FF FF' "$trace" || fail "the last, blank block 0x9F80 was not sent"
grep -q '>  02 00 ' "$trace" || fail "no end frame in the trace"
echo "PASS"
