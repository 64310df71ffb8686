# Helpers of the terminal end-to-end tests: each test runs its own tmux server on its own
# socket, with a temporary directory; both go when the test ends, however it ends.
# Waits poll the screen with a deadline; nothing sleeps for a fixed long time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/checks.bash"
source "$(dirname "${BASH_SOURCE[0]}")/radiosim.bash"  # the cleanup ends the test's radiosim

E2E_SOCKET="vtr-e2e-$$-${RANDOM}"
E2E_TMP="$(mktemp -d)"
export LC_ALL=C.UTF-8
# A sanitizer report of a program in a pane would go to a screen nobody reads: every program
# the test starts (the tmux server passes the environment on) writes it to a file instead,
# and the test fails when one is there at the end.
mkdir -p "$E2E_TMP/sanitizer"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$E2E_TMP/sanitizer/asan"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$E2E_TMP/sanitizer/ubsan"

# Run from the EXIT trap: the test's own status stands unless a report turned up.
e2e_cleanup() {
    local reports=""
    e2e_stop_radiosim
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    reports="$(cat "$E2E_TMP"/sanitizer/* 2>/dev/null)" || true
    rm -rf "$E2E_TMP"
    if [ -n "$reports" ]; then
        printf 'FAIL: sanitizer reports:\n%s\n' "$reports" >&2
        exit 1
    fi
}
trap e2e_cleanup EXIT

# e2e_tmux ARGS...: tmux on the test's own server.
e2e_tmux() { tmux -L "$E2E_SOCKET" -f "$E2E_TMP/tmux.conf" "$@"; }

# e2e_start WIDTH HEIGHT COMMAND: a session "e2e" whose first window runs COMMAND.
e2e_start() {
    printf 'set -g status off\nset -g default-terminal tmux-256color\n' > "$E2E_TMP/tmux.conf"
    e2e_tmux new-session -d -s e2e -x "$1" -y "$2" "$3"
}

# e2e_capture: the text on the screen now.
e2e_capture() { e2e_tmux capture-pane -p -t e2e:0; }

# e2e_wait_for TEXT [SECONDS]: until TEXT is on the screen.
e2e_wait_for() {
    local deadline=$((SECONDS + ${2:-10}))
    while ! e2e_capture | grep -qF -- "$1"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "'$1' did not appear"
        sleep 0.05
    done
}

# e2e_expect TEXT / e2e_expect_not TEXT: on the screen now, or not.
e2e_expect() { e2e_capture | grep -qF -- "$1" || fail "'$1' is not on the screen"; }
e2e_expect_not() { ! e2e_capture | grep -qF -- "$1" || fail "'$1' is still on the screen"; }

# row N: the text of screen row N.
row() { e2e_capture | sed -n "$1p"; }
# expect_row N TEXT: row N holds TEXT now.
expect_row() { row "$1" | grep -qF -- "$2" || fail "row $1 lacks '$2': '$(row "$1")'"; }

# key KEYS...: the keys typed into the program (tmux send-keys: names such as Enter or Escape,
# or -l TEXT for TEXT as it is).
key() { e2e_tmux send-keys -t e2e:0 "$@"; }
# type_line TEXT: TEXT typed as it is, then Enter.
type_line() {
    key -l "$1"
    key Enter
}

# main_menu [SECONDS]: until the menu's prompt "Enter Option [ ]" is on the screen.
main_menu() { e2e_wait_for "Enter Option [ ]" "$@"; }

# The mistake box the test waits for, as a printf format with %s for the text: portprog's and
# mobprog's by its head; engterm's box has one space less after the dash, and its test sets its own.
E2E_MISTAKE_BOX='MISTAKE -  %s'
# mistake_box TEXT: the box that shows TEXT.
mistake_box() { printf -- "$E2E_MISTAKE_BOX" "$1"; }
# mistake TEXT: the mistake box with TEXT comes; ESC puts it away.
mistake() {
    e2e_wait_for "$(mistake_box "$1")" 10
    key Escape
}
# mistake_to_menu TEXT: mistake TEXT, and then the main menu is back with no box left.
mistake_to_menu() {
    mistake "$1"
    main_menu
    e2e_expect_not "MISTAKE"
}

# A spare pseudo-terminal for the program's COM port: a second window's tty.
e2e_spare_tty() {
    e2e_tmux new-window -d -t e2e:1 "sleep 600"
    e2e_tmux display-message -p -t e2e:1 '#{pane_tty}'
}

# e2e_workdir BIN [NAME [DEVICE]]: a working directory $E2E_TMP/NAME (NAME work if not given)
# with config.vtr (DEMO12, port 1) and a site.cfg whose COM1 is DEVICE, by default the directory's
# COM1, where e2e_radiosim links its radio (a spare tty for a program that needs no radio); prints
# its path. (Run in $(...), where set -e does not hold: each step is checked.)
e2e_workdir() {
    local work="$E2E_TMP/${2:-work}"
    if ! mkdir -p "$work" || ! printf 'com1 = %s\n' "${3:-$work/COM1}" > "$work/site.cfg" ||
        ! (cd "$work" && "$1/vtrconfig" --password DEMO12 --port 1 > /dev/null); then
        fail "the working directory $work could not be set up"
    fi
    echo "$work"
}

# e2e_run WORK COMMAND...: the pane runs COMMAND in WORK through WORK/run.sh, which saves the
# terminal modes (stty -g) before and after it, shows "rc=STATUS" and then "modes saved", and stays.
e2e_run() {
    local work=$1
    shift
    cat > "$work/run.sh" <<RUN
cd $(printf '%q' "$work")
stty -g > modes-before
$(printf '%q ' "$@")
echo "rc=\$?"
stty -g > modes-after
echo "modes saved"
exec sleep 600
RUN
    e2e_tmux respawn-pane -k -t e2e:0 "bash $work/run.sh"
}

# The terminal modes (stty -g) before and after the program, saved by the pane's own shell.
e2e_same_modes() {
    diff "$1/modes-before" "$1/modes-after" > /dev/null || fail "terminal modes differ: $(diff "$1/modes-before" "$1/modes-after")"
}

# e2e_end_run WORK KEY: KEY ends the program e2e_run started in WORK, with status 0 and the
# terminal modes as they were before it.
e2e_end_run() {
    key "$2"
    e2e_wait_for "modes saved"
    e2e_expect "rc=0"
    e2e_same_modes "$1"
}
