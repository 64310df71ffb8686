#!/usr/bin/env bash
# The register of a read in the terminal: portprog reads a radiosim radio with the default
# register, register.db in the working directory, and leaves one "read" record there with the
# radio's serial number and idents. Then the same read in a directory the program may not write
# (as root: the program runs as nobody): the read screen shows its values all the same, the
# mistake "Register not written - ..." follows it, and after X, once the terminal is given back,
# the record that could not be written is on standard error as one JSON line, and the program
# ends with status 3.
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"
command -v sqlite3 > /dev/null || fail "the sqlite3 command is needed (make deps)"

e2e_start 80 25 "sleep 600"
work="$(e2e_workdir "$bin")"
e2e_radiosim "$bin" "$work" --kind portable
# The radio's pseudo-terminal itself, so that another user reaches it without the link.
tty="$(readlink -f "$work/COM1")"
printf 'com1 = %s\n' "$tty" > "$work/site.cfg"

# read_radio: from the main menu, R, the read screen with the radio's values.
read_radio() {
    key R
    e2e_wait_for "Indiv Ident - 1234"  # the values of the image, after the identity's
    expect_row 4 "Serial Number - 123456"
    expect_row 6 "Indiv Pfix - 100"
    expect_row 6 "Indiv Ident - 1234"
}

e2e_run "$work" "$bin/portprog"
main_menu
e2e_expect_not "MISTAKE"
read_radio
e2e_wait_for "[R]eturn to main menu"
e2e_expect_not "MISTAKE"
key r
main_menu
e2e_end_run "$work" X
[ -f "$work/register.db" ] || fail "no register.db in the working directory: $(ls -A "$work")"
rows="$(sqlite3 -separator '|' "$work/register.db" \
    "SELECT program, operation, result, serial, radio_version, prefix, ident, port, device, length(backup) > 200 FROM records")"
[ "$rows" = "portprog|read|ok|123456|0207|100|1234|COM1|$tty|1" ] || fail "register rows: '$rows'"
[ ! -e "$work/register.spool" ] || fail "a spool was left: $(cat "$work/register.spool")"

# The same read where nothing can be written: the register is not ready at start-up, the read
# shows its values, then the register's mistake; the record goes to standard error at exit.
rm -f "$work/register.db"
chmod 0555 "$work"
as=()
if [ "$(id -u)" = 0 ]; then
    chmod 0666 "$tty"
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
err="$E2E_TMP/stderr.txt"
# The shell of the pane opens the file before the program becomes nobody.
e2e_run "$work" bash -c 'err=$1; shift; exec "$@" 2> "$err"' run "$err" "${as[@]}" "$bin/portprog"
mistake "Register not ready - "
main_menu
read_radio
e2e_wait_for "$(mistake_box "Register not written - ")"
expect_row 4 "Serial Number - 123456"
e2e_expect_not "[R]eturn to main menu"
key Escape
e2e_wait_for "[R]eturn to main menu"
key r
main_menu
# Exit status 3: a record was kept nowhere but on standard error.
key X
e2e_wait_for "modes saved"
e2e_expect "rc=3"
e2e_same_modes "$work"
chmod 0755 "$work"
[ ! -e "$work/register.db" ] && [ ! -e "$work/register.spool" ] || fail "written after all: $(ls -A "$work")"
[ "$(grep -c '^{' "$err")" = 1 ] || fail "not one JSON line on standard error: $(cat "$err")"
has "$err" '"operation":"read"'
has "$err" '"result":"ok"'
has "$err" '"serial":"123456"'
has "$err" '"ident":1234'
# The screen told the reason in a few words; the whole text, with the file's name, is here.
has "$err" 'portprog: register: register.db: '
echo "PASS"
