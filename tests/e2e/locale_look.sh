#!/usr/bin/env bash
# The look of the screen follows the locale's character set. In a UTF-8 locale the lines of the
# title box are sent as Unicode (╔═══╗, ║); in any other (C, POSIX, by LC_ALL or by LANG) they go
# through the terminal's line-drawing set, which tmux's capture shows by the set's letters
# ("lqqq…k", "x"), and no UTF-8 byte reaches the screen.
bin="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/tmux.bash"

e2e_start 80 25 "sleep 600"
work="$(e2e_workdir "$bin" work "$(e2e_spare_tty)")"
# Each case: the environment of the program, then the look it must have.
cases=("LC_ALL=C|lines" "LC_ALL=POSIX|lines" "-u LC_ALL LANG=C|lines" "LC_ALL=C.UTF-8|unicode")
for c in "${cases[@]}"; do
    environment=${c%|*} look=${c#*|}
    read -r -a words <<< "$environment"
    e2e_run "$work" env "${words[@]}" "$bin/portprog"
    e2e_wait_for "ORWEN PORTABLE PROGRAMMING  Ver 0.0G"
    top=$(row 6) side=$(row 7)
    if [ "$look" = lines ]; then
        [ "$top" = "     l$(printf 'q%.0s' {1..60})k" ] || fail "$environment: box top '$top'"
        [[ "$side" == "     x"*"x" ]] || fail "$environment: box side '$side'"
        # Nothing but ASCII on the screen: UTF-8 bytes would show as Unicode or as junk.
        ! e2e_capture | LC_ALL=C grep -q '[^ -~]' || fail "$environment: bytes other than ASCII on the screen"
    else
        [ "$top" = "     ╔$(printf '═%.0s' {1..60})╗" ] || fail "$environment: box top '$top'"
        [[ "$side" == "     ║"*"║" ]] || fail "$environment: box side '$side'"
    fi
    main_menu
    key x
    e2e_wait_for "rc=0"
    echo "ok: $environment"
done
echo "PASS"
