#!/usr/bin/env bash
# portprog started in a terminal that is too small waits with a notice; once enlarged it shows
# the main screen. A signal then ends it with status 128 + the signal's number and the terminal
# given back: the shell that started it takes typed commands again and `stty -g` shows the modes
# it had before. Once for each of SIGTERM, SIGINT and SIGHUP (or the signals named as arguments
# after BIN_DIR).
bin="$(cd "$1" && pwd)"
shift
if [ $# -gt 0 ]; then signals=("$@"); else signals=(TERM INT HUP); fi
source "$(dirname "$0")/lib/tmux.bash"

e2e_start 80 20 "sleep 600"
work="$(e2e_workdir "$bin" work "$(e2e_spare_tty)")"

for sig in "${signals[@]}"; do
    rm -f "$work/pid" "$work/modes-before" "$work/modes-after"
    e2e_tmux resize-window -t e2e:0 -x 80 -y 20
    # An interactive shell, as an operator has: its prompt must work after the program.
    e2e_tmux respawn-pane -k -t e2e:0 "cd '$work' && PS1='prompt> ' exec bash --norc --noprofile -i"
    e2e_wait_for "prompt>"
    type_line "stty -g > modes-before; bash -c 'echo \$\$ > pid; exec \"$bin/portprog\"'; echo rc=\$?"

    e2e_wait_for "Please enlarge the terminal"
    e2e_expect "It is now 80 x 20"
    e2e_tmux resize-window -t e2e:0 -x 80 -y 25
    main_menu
    e2e_expect_not "Please enlarge"

    kill -"$sig" "$(cat "$work/pid")"
    e2e_wait_for "rc=$((128 + $(kill -l "$sig")))"
    e2e_expect_not "Enter Option"
    type_line "stty -g > modes-after; echo typed-\$((6 * 7))"
    e2e_wait_for "typed-42"
    e2e_same_modes "$work"
    echo "ok: SIG$sig"
done
echo "PASS"
