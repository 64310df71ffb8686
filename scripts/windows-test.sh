#!/usr/bin/env bash
# The Windows build's tests under wine: a wine prefix of its own for the run (made first, so
# that the tests running side by side do not each start making it), then ctest, then the
# prefix is removed.
#   scripts/windows-test.sh BUILD-DIR JOBS
set -euo pipefail
build=${1:?usage: windows-test.sh BUILD-DIR JOBS}
jobs=${2:-2}
here=$(cd "$(dirname "$0")/.." && pwd)
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/vtr-wine-XXXXXX")
export WINEPREFIX
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
echo "wine prefix $WINEPREFIX"
# One wine server for the whole run, kept until the end (it would stop after each program).
wineserver -p
"$here/scripts/wine-run.sh" cmd /c exit >/dev/null 2>&1 || true
cd "$build"
ctest --output-on-failure -j "$jobs"
