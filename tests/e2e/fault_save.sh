#!/usr/bin/env bash
# A save that fails in the terminal: portprog edits OLD.NET in the network option and saves it
# on a full disk (a file-size limit of 0, as `ulimit -f 0` sets) and then in a directory without write
# permission (as root: the program runs as nobody, for root passes directory permissions). Each
# time the general error handler's text is shown, ESC leads back to the main menu, X ends the
# program as always; OLD.NET is byte for byte as it was and no temporary file is left. Then a
# save over a file that another program changed meanwhile, with a killed save's temporary left.
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"

e2e_start 80 25 "sleep 600"
work="$(e2e_workdir "$bin" work "$(e2e_spare_tty)")"
# The saves alone: the register's own faults are another test's.
echo "register = off" >> "$work/site.cfg"
enters() { local i; for ((i = 0; i < $1; i++)); do key Enter; done; }

# The 73 lines of a network that passes every limit.
old_net() {
    local n v
    for n in $(seq 73); do
        case $n in
        13 | 24 | 25 | 31 | 32) v=1 ;; 14 | 42) v=100 ;; 33) v=50 ;; 34) v=20 ;; 35) v=30 ;;
        36) v=5 ;; 37) v=10 ;; 38) v=30 ;; 39) v=60 ;; *) v=0 ;;
        esac
        printf ' %d \r\n' "$v"
    done
}
old_net > "$work/OLD.NET"
cp "$work/OLD.NET" "$E2E_TMP/OLD.NET.before"

# From value 1 of the parameter editor to the save key: value 13 typed as $1 (nothing: kept),
# every other value and channel kept.
to_save_key() {
    enters 12
    if [ -n "$1" ]; then key "$1" Enter; else key Enter; fi
    enters 28
    e2e_wait_for "Press any key program Site Information"
    key x
    e2e_wait_for "EDIT CHANNELS CONFIG"
    enters 32
    e2e_wait_for "Press any key Save Configuration"
}

# OLD.NET opened in option G of the portprog just started.
open_old_net() {
    main_menu
    key G
    e2e_wait_for "Enter Password"
    type_line DEMO12
    e2e_wait_for "Enter File Name of Network"
    type_line OLD
    e2e_wait_for "Existing File - OLD.NET"
}

# save_fails MESSAGE HOW...: HOW is the command that runs the program (a limit or another user).
save_fails() {
    local message=$1
    shift
    e2e_run "$work" "$@" "$bin/portprog"
    open_old_net
    to_save_key 2
    key x
    mistake_to_menu "$message"
    e2e_end_run "$work" X
    cmp -s "$work/OLD.NET" "$E2E_TMP/OLD.NET.before" || fail "OLD.NET changed by a failed save"
    leftover="$(cd "$work" && ls -A | grep -vxE 'OLD\.NET|config\.vtr|site\.cfg|run\.sh|modes-(before|after)')" || true
    [ -z "$leftover" ] || fail "files left by the failed save: $leftover"
}

# A full disk: not one byte may be written.
save_fails "An error No 57/4" prlimit --fsize=0

# A directory that may not be written. As root, the program runs as nobody, with the terminal
# it was given; its port (the spare tty) is opened to it.
chmod 0555 "$work"
as=()
if [ "$(id -u)" = 0 ]; then
    chmod 0666 "$(sed -n 's/^com1 = //p' "$work/site.cfg")"
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
save_fails "An error No 75/4" "${as[@]}"
chmod 0755 "$work"

# Another program rewrites OLD.NET (a private file) while it is open in the option, and a killed
# save left a temporary file behind. The save asks before replacing the file: N keeps the other
# program's file and goes back to the editor with the values typed; the next save asks again,
# Y writes ours with the old file's mode, and the temporary of the killed save is gone.
old_net > "$work/OLD.NET"
chmod 0600 "$work/OLD.NET"
gone="$(bash -c 'echo $$')"
stale=".OLD.NET.save-$gone-0.tmp"
printf ' 1 \r\n' > "$work/$stale"
e2e_run "$work" "$bin/portprog"
open_old_net
to_save_key 2
{ old_net; printf ' 0 \r\n'; } > "$work/OLD.NET"  # another program's version, one line longer
cp "$work/OLD.NET" "$E2E_TMP/OLD.NET.theirs"
key x
e2e_wait_for "OLD.NET was changed on disk by another program - overwrite it (Y/N) [ ]"
key n
e2e_wait_for "EDIT NETWORK PERSONALITY CONFIG"
e2e_expect_not "overwrite it"
cmp -s "$work/OLD.NET" "$E2E_TMP/OLD.NET.theirs" || fail "OLD.NET replaced after N"
to_save_key ""
key x
e2e_wait_for "OLD.NET was changed on disk by another program - overwrite it (Y/N) [ ]"
key y
main_menu
[ "$(sed -n 13p "$work/OLD.NET")" = $' 2 \r' ] || fail "value 13 not saved: $(sed -n 13p "$work/OLD.NET")"
[ "$(wc -l < "$work/OLD.NET")" = 73 ] || fail "OLD.NET is not ours"
[ "$(stat -c %a "$work/OLD.NET")" = 600 ] || fail "OLD.NET mode $(stat -c %a "$work/OLD.NET")"
[ ! -e "$work/$stale" ] || fail "the temporary of the killed save is still there"
key X
e2e_wait_for "rc=0"
echo "PASS"
