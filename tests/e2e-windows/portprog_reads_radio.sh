#!/usr/bin/env bash
# portprog.exe under wine reads radiosim of the Linux build through COM5, which the wine prefix
# maps to radiosim's pseudo-terminal. In tmux the R option shows the radio's serial number and
# idents, only "r" goes back to the main menu, X ends the program with status 0; the console then
# shows what comes after it and reads a typed line, and the terminal modes are as they were;
# Ctrl-C ends it with status 130 and the modes as they were.
# Without a terminal, portprog.exe --read prints the same values with status 0.
#   tests/e2e-windows/portprog_reads_radio.sh WINDOWS-BIN [LINUX-BIN]
# LINUX-BIN (radiosim) is, when not given, $VTR_LINUX_BIN or else build/bin of the source tree.
# The wine prefix is $WINEPREFIX (scripts/windows-test.sh makes one for the run).
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
source "$src/tests/e2e/lib/tmux.bash"
win_bin="$(cd "$1" && pwd)" || fail "no Windows programs in '$1'"
linux_dir="${2:-${VTR_LINUX_BIN:-$src/build/bin}}"
[ -x "$linux_dir/radiosim" ] || fail "no radiosim in '$linux_dir' (the Linux build's bin directory)"
linux_bin="$(cd "$linux_dir" && pwd)"

source "$src/tests/e2e-windows/lib/wine-com.bash"
wine_prefix_ready

work="$E2E_TMP/work"
mkdir -p "$work"
cd "$work"
printf 'com1 = COM5\n' > site.cfg
wine_prog vtrconfig.exe --password DEMO12 --port 1 > vtrconfig.out 2>&1 ||
    fail "vtrconfig.exe under wine failed: $(cat vtrconfig.out)"
[ -s config.vtr ] || fail "vtrconfig.exe under wine wrote no config.vtr: $(cat vtrconfig.out)"

wine_com_on_radio 5 "$work" --kind portable

# The pane runs cmd, which runs the program and then, in the same console, shows its status and
# reads a typed line: so the console the program gave back is seen showing output and taking a
# line as cmd expects it. Around cmd, the pane's shell keeps the terminal modes (stty -g) from
# before and after.
win_exe="Z:${win_bin//\//\\}\\portprog.exe"
printf '@echo off\r\n"%s"\r\necho rc=%%ERRORLEVEL%%\r\nset /p line=type a line: \r\necho cmd read [%%line%%]\r\n' \
    "$win_exe" > run.bat
cat > run.sh << RUN
cd $(printf '%q' "$work")
stty -g > modes-before
VTR_TRACE=trace.txt $(printf '%q ' "$wine_run") cmd /c run.bat
stty -g > modes-after
echo "modes saved"
exec sleep 600
RUN
e2e_start 80 25 "bash $(printf '%q' "$work/run.sh")"
main_menu 60
key R
e2e_wait_for "[R]eturn to main menu" 20
e2e_expect_not "MISTAKE"
expect_row 3 "READ PORTABLE DETAILS"
expect_row 4 "Serial Number - 123456"
expect_row 4 "Cntrl Category - A"
expect_row 6 "Indiv Pfix - 100"
expect_row 6 "Indiv Ident - 1234"
expect_row 9 "MPT1327"
expect_row 9 "1 - 8001"
expect_row 12 "1 - 100/1001"
expect_row 12 "3 -  ST/0001"
expect_row 13 "DEMO NET"
expect_row 18 "IBI - 0020"
expect_row 20 "Tel 1 - PSTN/01234567"
key x
sleep 0.5
e2e_expect "[R]eturn to main menu" # only R leaves
key r
main_menu 20
key X
e2e_wait_for "End of Program" 20
e2e_wait_for "rc=0" 20
e2e_wait_for "type a line:" 10
type_line "still here"
e2e_wait_for "cmd read [still here]" 10
e2e_wait_for "modes saved" 20
e2e_same_modes "$work"

# Ctrl-C at the main menu (wine passes it on as the console's Ctrl-C event): status 130, and the
# console given back with the terminal modes as before.
e2e_run "$work" "$wine_run" "$win_bin/portprog.exe"
main_menu 60
key C-c
e2e_wait_for "modes saved" 30
e2e_expect "rc=130"
e2e_same_modes "$work"
e2e_tmux kill-server
grep -q '>  02 41 03 .*\.A\.' trace.txt || fail "no A frame in the trace: $(cat trace.txt)"
grep -q '<  02 ' trace.txt || fail "no reply in the trace: $(cat trace.txt)"

# The command line: the read screen's values one a line, nothing on standard error.
expect 0 wine_prog portprog.exe --read
has out "Serial Number: 123456"
has out "Indiv Ident: 1234"
has out "Network: DEMO NET"
has out "DIRECTORY IDENTS 3: ST/0001"
has out "Tel 1: PSTN/01234567"
[ ! -s err ] || fail "portprog.exe --read wrote on standard error: $(cat err)"
echo "PASS"
