#!/usr/bin/env bash
# The completion in an interactive bash (in tmux) with its own readline: a Tab after each
# line puts the one match on the command line quoted as the shell needs it (a blank, a quote,
# a word after ':'), a blank after it or none after a directory or N=; X typed after the Tab
# shows which; a Tab in the middle of the line completes the word before the cursor.
source "$(dirname "$0")/../e2e/lib/tmux.bash"
here="$(cd "$(dirname "$0")" && pwd)"
work="$E2E_TMP/work"
mkdir -p "$work/two words" "$E2E_TMP/home/old runs"
cd "$work" || exit 1
touch 'MY NET.NET' 'it'"'"'s.SRF' 'a:b.txt' 'ÉTÉ.NET' 'ÉA.NET'
cat > "$E2E_TMP/rc" <<EOF
PS1='$ '
HOME='$E2E_TMP/home'
source '$here/../../apps/completion/vantora.bash'
cd '$work'
EOF
e2e_start 120 20 "env INPUTRC=/dev/null bash --noprofile --rcfile '$E2E_TMP/rc' -i"
e2e_wait_for '$'

# typed before the Tab | the line after it and X
cases=(
    "portprog --program --network MY|portprog --program --network MY\\ NET X"
    "portprog --program --network 'MY|portprog --program --network 'MY NET' X"
    "portprog --program --network MY' N|portprog --program --network MY' NET' X"
    "engterm --download C it|engterm --download C it\\'s X"
    "portprog --register-csv a:|portprog --register-csv a:b.txt X"
    "portprog --program --idents tw|portprog --program --idents two\\ words/X"
    "portprog --register-csv ~/o|portprog --register-csv ~/old\\ runs/X"
    "vtrconfig --value 9|vtrconfig --value 9=X"
    "radiosim --kind u|radiosim --kind unit X"
    "portprog --program --network ÉT|portprog --program --network ÉTÉ X"
    "portprog --program --network ÉT@ --yes|portprog --program --network ÉTÉX --yes"
)
for row in "${cases[@]}"; do
    typed=${row%%|*}
    key -l "${typed%%@*}"
    # @ARGS: typed after the cursor, which goes back over them before the Tab.
    if [[ $typed == *@* ]]; then
        after=${typed#*@}
        key -l "$after"
        for ((i = 0; i < ${#after}; i++)); do key Left; done
    fi
    key Tab
    key -l X
    e2e_wait_for "\$ ${row#*|}" 5
    key C-u
done
echo "completion in bash: all cases passed"
