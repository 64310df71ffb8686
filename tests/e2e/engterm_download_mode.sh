#!/usr/bin/env bash
# engterm --download without the screens, in tmux against a radiosim unit on a pseudo-terminal
# paced at the unit's 19200 baud: on the terminal the progress bar is redrawn in place to 36/36,
# then the result line, status 0 and the terminal modes as they were; the trace holds all 36
# block frames. A unit that refuses every block: the result line says where it stopped, status
# 1. Ctrl-C in the middle of a slow download: status 130 and the last line says at which block
# it stopped and that the unit's state is unknown. Without a terminal: a line at each tenth, and
# status 2 for a file that is not there and for one of another kind.
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"
source "$(dirname "$0")/lib/srecord-files.bash"

work="$(e2e_workdir "$bin")"
e2e_channel_table "$work/CHAN1.SRF"

e2e_start 100 25 "sleep 600"

# A sound unit at line speed: the bar on standard error, the result line on standard output.
e2e_radiosim "$bin" "$work" --kind unit --pace 19200
e2e_run "$work" env VTR_TRACE="$work/trace.txt" "$bin/engterm" --download C chan1.srf
e2e_wait_for "modes saved" 20
e2e_expect "[####################] 36/36 blocks  100%"
e2e_expect "CHAN1.SRF: 36 blocks sent O.K"
e2e_expect "rc=0"
e2e_same_modes "$work"
# Redrawn in place: one line of the bar on the screen, not one a block.
bars=$(e2e_capture | grep -c 'blocks  ' || true)
[ "$bars" = 1 ] || fail "$bars progress lines on the screen, not one redrawn in place"
blocks=$(grep -c '>  02 83 ' "$work/trace.txt" || true)
[ "$blocks" = 36 ] || fail "$blocks block frames in the trace, not 36"
grep -q '>  02 00 ' "$work/trace.txt" || fail "no end frame in the trace"
e2e_stop_radiosim

# A unit that refuses every block frame.
e2e_radiosim "$bin" "$work" --kind unit --pace 19200 --status B=5
e2e_run "$work" "$bin/engterm" --download C CHAN1
e2e_wait_for "modes saved" 20
e2e_expect "CHAN1.SRF: FAILED - Download stopped at Block 0 - not complete - 1 block sent"
e2e_expect "rc=1"
e2e_stop_radiosim

# Ctrl-C while a slow unit takes the blocks.
e2e_radiosim "$bin" "$work" --kind unit --pace 1200
e2e_run "$work" "$bin/engterm" --download C CHAN1
e2e_wait_for "] 3/36 blocks" 20
key C-c
e2e_wait_for "modes saved" 10
e2e_expect "rc=130"
e2e_capture | grep -q "CHAN1.SRF: download stopped by Ctrl-C at block [0-9]* ([0-9]* blocks sent O.K) - the unit's state is unknown" ||
    fail "no line saying where the download stopped"
e2e_same_modes "$work"
e2e_stop_radiosim

# Without a terminal on standard error: a line at each tenth of the blocks.
e2e_radiosim "$bin" "$work" --kind unit
cd "$work"
expect 0 "$bin/engterm" --download C CHAN1
has out "CHAN1.SRF: 36 blocks sent O.K"
[ "$(grep -c 'blocks  ' err)" = 10 ] || fail "not 10 progress lines: $(cat err)"
has err "CHAN1.SRF: 36/36 blocks  100%"
expect 2 "$bin/engterm" --download C NOSUCH
has err "engterm: NOSUCH.SRF: no such file in the working directory"
expect 2 "$bin/engterm" --download T CHAN1
has err "engterm: CHAN1.SRF: That file does not contain a configuration table"
e2e_stop_radiosim
echo "PASS"
