# Checks every end-to-end test shares; a test sources this (tmux.bash does) after `set -euo pipefail`.

# fail MESSAGE: the test ends here with MESSAGE, in a tmux test with the screen as it is.
fail() {
    echo "FAIL: $*" >&2
    if declare -F e2e_capture > /dev/null; then
        echo "--- screen:" >&2
        e2e_capture >&2 || true
    fi
    exit 1
}

# expect STATUS COMMAND...: runs COMMAND (its output in ./out and ./err) and checks its exit status.
expect() {
    local want=$1 got=0
    shift
    "$@" > out 2> err < /dev/null || got=$?
    [ "$got" = "$want" ] || fail "$* ended with $got, not $want: $(cat err)"
}

# has FILE TEXT: FILE holds TEXT.
has() { grep -qF -- "$2" "$1" || fail "$1 lacks '$2': $(cat "$1")"; }
