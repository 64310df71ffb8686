# The wine side of a test of the Windows build against radiosim of the Linux build: the wine
# prefix, and a COM port of the prefix mapped to radiosim's pseudo-terminal. Sourced after
# tests/e2e/lib/tmux.bash, with $src (the source tree), $win_bin (the Windows programs) and
# $linux_bin (radiosim's directory) set; it sets $wine_run (scripts/wine-run.sh) and the
# prefix's environment, and makes the prefix.

export WINEPREFIX="${WINEPREFIX:-$src/build-win/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
wine_run="$src/scripts/wine-run.sh"

# wine_prog PROGRAM [ARG...]: a Windows program under wine, never longer than a minute (a fresh
# prefix takes some seconds to start).
wine_prog() { timeout 60 "$wine_run" "$win_bin/$1" "${@:2}"; }

# The prefix at $WINEPREFIX, made on first use.
wine_prefix_ready() {
    if [ ! -d "$WINEPREFIX/dosdevices" ]; then
        timeout 120 "$wine_run" cmd /c exit > /dev/null 2>&1 || true
        [ -d "$WINEPREFIX/dosdevices" ] || fail "the wine prefix $WINEPREFIX could not be made"
    fi
}

# wine_com_on_radio N WORK [RADIOSIM-OPTION...]: radiosim in WORK, its pseudo-terminal linked as
# COMn of the prefix. A link that was there before is put back at exit.
#
# The wine server opens the port itself, and being a session leader without a terminal, would
# take the pseudo-terminal as its controlling terminal: radiosim's end would then hang it up,
# and the server answers that signal with a dump of all its objects. A session of its own holds
# the pseudo-terminal as its terminal for the test instead; it also keeps the device open while
# the port is closed.
wine_com_on_radio() {
    local n=$1 work=$2 pty deadline
    shift 2
    wine_com="$WINEPREFIX/dosdevices/com$n"
    wine_old_com="$(readlink "$wine_com" 2> /dev/null)" || wine_old_com=""
    wine_holder=""
    trap wine_com_restore EXIT
    e2e_radiosim "$linux_bin" "$work" "$@"
    pty="$(readlink -f "$work/COM1")"
    [ -c "$pty" ] || fail "radiosim's link $work/COM1 is not a terminal device: '$pty'"
    ln -sfn "$pty" "$wine_com"
    setsid -c sleep 600 < "$pty" > /dev/null 2>&1 &
    wine_holder=$!
    deadline=$((SECONDS + 10))
    until [ "$(ps -o tty= -p "$wine_holder" 2> /dev/null)" = "${pty#/dev/}" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$pty did not become the terminal of a session of its own"
        sleep 0.05
    done
}

wine_com_restore() {
    if [ -n "$wine_holder" ]; then kill "$wine_holder" 2> /dev/null || true; fi
    rm -f "$wine_com"
    if [ -n "$wine_old_com" ]; then ln -s "$wine_old_com" "$wine_com"; fi
    e2e_cleanup
}
