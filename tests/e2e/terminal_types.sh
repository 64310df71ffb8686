#!/usr/bin/env bash
# The terminal types the programs refuse at start-up: one terminfo does not know, and those that
# cannot put the cursor where they are told (dumb, and an entry of that kind under another name).
# Each program ends at once with status 1 and "cannot use the terminal (TERM=...)" on standard
# error, having drawn nothing, the terminal modes as they were. The same entry with cursor
# addressing added is taken.
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"

# A glass terminal that can only clear and go down a line, and the same with cursor addressing.
terminfo="$E2E_TMP/terminfo"
cat > "$E2E_TMP/glass.src" <<'SRC'
vtr-glass|a screen without cursor addressing,
	am, cols#80, lines#25,
	bel=^G, clear=\E[H\E[J, cr=\r, cud1=\n, ind=\n,
vtr-glass-cup|the same with cursor addressing,
	cup=\E[%i%p1%d;%p2%dH, use=vtr-glass,
SRC
tic -o "$terminfo" "$E2E_TMP/glass.src" 2> /dev/null || fail "tic could not compile the test entries"

e2e_start 80 25 "sleep 600"
work="$(e2e_workdir "$bin" work "$(e2e_spare_tty)")"
mkdir -p "$work/results"
cat > "$work/run.sh" <<RUN
cd "$work"
for prog in portprog mobprog engterm; do
    for type in dumb vtr-no-such-terminal vtr-glass; do
        stty -g > "results/\$prog-\$type.before"
        TERMINFO="$terminfo" TERM="\$type" "$bin/\$prog" 2> "results/\$prog-\$type.err"
        echo "\$?" > "results/\$prog-\$type.rc"
        stty -g > "results/\$prog-\$type.after"
    done
done
echo "refusals done"
read -r _
TERMINFO="$terminfo" TERM=vtr-glass-cup "$bin/portprog"
echo "rc=\$?"
exec sleep 600
RUN
e2e_tmux respawn-pane -k -t e2e:0 "bash $work/run.sh"

e2e_wait_for "refusals done" 20
for prog in portprog mobprog engterm; do
    for type in dumb vtr-no-such-terminal vtr-glass; do
        case="$work/results/$prog-$type"
        [ "$(cat "$case.rc")" = 1 ] || fail "$prog with TERM=$type ended with $(cat "$case.rc"), not 1"
        want="$prog: cannot use the terminal (TERM=$type)"
        [ "$(cat "$case.err")" = "$want" ] || fail "$prog with TERM=$type said '$(cat "$case.err")', not '$want'"
        diff "$case.before" "$case.after" > /dev/null || fail "$prog with TERM=$type left other terminal modes"
    done
done
e2e_expect_not "ORWEN"  # nothing was drawn

key Enter
main_menu
key x
e2e_wait_for "rc=0"
echo "PASS"
