#!/usr/bin/env bash
# Runs a Windows program of the cross-build under wine, quietly, in the wine prefix that
# `make windows-test` prepared (WINEPREFIX), or in build-win/wine when none is given.
#   scripts/wine-run.sh PROGRAM.exe ARGS...
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/build-win/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No .NET or HTML engine: wine would offer to download them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEARCH=win64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1 || true
  # Temporary files in Z:\tmp (the Linux /tmp), so that the tests' paths are no longer than
  # on Linux and the messages naming them fit their row.
  wine reg add 'HKCU\Environment' /v TEMP /t REG_SZ /d 'Z:\tmp' /f >/dev/null 2>&1 || true
  wine reg add 'HKCU\Environment' /v TMP /t REG_SZ /d 'Z:\tmp' /f >/dev/null 2>&1 || true
fi
exec wine "$@"
