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

source "$src/tests/e2e-windows/lib/wine-com.bash"
wine_prefix_ready

work="$E2E_TMP/work"
mkdir -p "$work"
wine_com_on_radio 6 "$work" --kind portable

cd "$work"
VTR_WINE_COM=COM6 timeout 120 "$wine_run" "$win_bin/vtr_tests.exe" --gtest_brief=1 \
    --gtest_filter='WinSerialOnRadio.*' > tests.out 2>&1 || fail "$(tr -d '\r' < tests.out)"
grep -q 'PASSED.*1 test' tests.out || fail "the tests did not run: $(tr -d '\r' < tests.out)"
echo "PASS"
