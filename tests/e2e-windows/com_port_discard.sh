#!/usr/bin/env bash
# The Windows serial port's discard under wine, against radiosim of the Linux build on a
# pseudo-terminal that the wine prefix maps to COM6: the WinSerialOnRadio tests of vtr_tests.exe
# (which the test shards leave out).
#   tests/e2e-windows/com_port_discard.sh WINDOWS-BIN [LINUX-BIN]
# LINUX-BIN (radiosim) is, when not given, $VTR_LINUX_BIN or else build/bin of the source tree.
# The wine prefix is $WINEPREFIX (scripts/windows-test.sh makes one for the run).
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
source "$src/tests/e2e/lib/tmux.bash"
win_bin="$(cd "$1" && pwd)" || fail "no Windows programs in '$1'"
[ -f "$win_bin/vtr_tests.exe" ] || fail "no vtr_tests.exe in '$win_bin'"
linux_dir="${2:-${VTR_LINUX_BIN:-$src/build/bin}}"
[ -x "$linux_dir/radiosim" ] || fail "no radiosim in '$linux_dir' (the Linux build's bin directory)"
linux_bin="$(cd "$linux_dir" && pwd)"

export WINEPREFIX="${WINEPREFIX:-$src/build-win/wine}"
wine_run="$src/scripts/wine-run.sh"
if [ ! -d "$WINEPREFIX/dosdevices" ]; then
    timeout 120 "$wine_run" cmd /c exit > /dev/null 2>&1 || true
    [ -d "$WINEPREFIX/dosdevices" ] || fail "the wine prefix $WINEPREFIX could not be made"
fi

# COM6 of the prefix is the radio's pseudo-terminal for the test; a link that was there before
# is put back at the end.
com="$WINEPREFIX/dosdevices/com6"
old_com="$(readlink "$com" 2> /dev/null)" || old_com=""
holder=""
restore_com() {
    if [ -n "$holder" ]; then kill "$holder" 2> /dev/null || true; fi
    rm -f "$com"
    if [ -n "$old_com" ]; then ln -s "$old_com" "$com"; fi
    e2e_cleanup
}
trap restore_com EXIT

work="$E2E_TMP/work"
mkdir -p "$work"
e2e_radiosim "$linux_bin" "$work" --kind portable
pty="$(readlink -f "$work/COM1")"
[ -c "$pty" ] || fail "radiosim's link $work/COM1 is not a terminal device: '$pty'"
ln -sfn "$pty" "$com"
# As in portprog_reads_radio.sh: a session of its own holds the pseudo-terminal as its
# terminal, so that the wine server does not take it for its own. It also keeps the device
# open while the port is closed, as the test's answer across a close needs.
setsid -c sleep 600 < "$pty" > /dev/null 2>&1 &
holder=$!
deadline=$((SECONDS + 10))
until [ "$(ps -o tty= -p "$holder" 2> /dev/null)" = "${pty#/dev/}" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$pty did not become the terminal of a session of its own"
    sleep 0.05
done

cd "$work"
VTR_WINE_COM=COM6 timeout 120 "$wine_run" "$win_bin/vtr_tests.exe" --gtest_brief=1 \
    --gtest_filter='WinSerialOnRadio.*' > tests.out 2>&1 || fail "$(tr -d '\r' < tests.out)"
grep -q 'PASSED.*1 test' tests.out || fail "the tests did not run: $(tr -d '\r' < tests.out)"
echo "PASS"
