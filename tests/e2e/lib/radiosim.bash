# The simulated radio of the end-to-end tests: one radiosim at a time, in the background, linked
# as WORK/COM1 (the COM1 of e2e_workdir's site.cfg). A test that does not source tmux.bash ends it
# from its own EXIT trap with e2e_stop_radiosim.

E2E_SIM=""  # the radiosim of e2e_radiosim

# e2e_radiosim BIN WORK ARGS...: radiosim with ARGS in the background, linked as WORK/COM1 (its
# output in WORK/radiosim.out); returns once the link is there. A link a killed radiosim left is
# removed first, so that the new one is waited for.
e2e_radiosim() {
    local bin=$1 work=$2
    shift 2
    rm -f "$work/COM1"
    "$bin/radiosim" --link "$work/COM1" "$@" > "$work/radiosim.out" 2>&1 &
    E2E_SIM=$!
    local deadline=$((SECONDS + 10))
    until [ -L "$work/COM1" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "radiosim did not start: $(cat "$work/radiosim.out")"
        sleep 0.05
    done
}

# e2e_stop_radiosim: the radiosim of e2e_radiosim ended, if one runs.
e2e_stop_radiosim() {
    if [ -n "$E2E_SIM" ]; then
        kill "$E2E_SIM" 2>/dev/null || true
        wait "$E2E_SIM" 2>/dev/null || true
    fi
    E2E_SIM=""
}

# e2e_wait_radiosim: until the radiosim has ended by itself (its hang-up fault) or of a kill the
# test sent it.
e2e_wait_radiosim() {
    wait "$E2E_SIM" 2>/dev/null || true
    E2E_SIM=""
}
