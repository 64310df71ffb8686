#!/usr/bin/env bash
# portprog started in a terminal that is too small waits with a notice; once enlarged it shows
# the main screen. SIGTERM then ends it with status 143 and the terminal given back.
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"

e2e_start 80 20 "sleep 600"
work="$(e2e_workdir "$bin")"
cat > "$work/run.sh" <<RUN
cd "$work"
stty -g > modes-before
bash -c 'echo \$\$ > pid; exec "$bin/portprog"'
echo "rc=\$?"
stty -g > modes-after
echo "modes saved"
exec sleep 600
RUN
e2e_tmux respawn-pane -k -t e2e:0 "bash $work/run.sh"

e2e_wait_for "Please enlarge the terminal"
e2e_expect "It is now 80 x 20"
e2e_tmux resize-window -t e2e:0 -x 80 -y 25
e2e_wait_for "Enter Option [ ]"
e2e_expect_not "Please enlarge"

kill -TERM "$(cat "$work/pid")"
e2e_wait_for "modes saved"
e2e_expect "rc=143"
e2e_expect_not "Enter Option"
e2e_same_modes "$work"
echo "PASS"
