# What an install of the suite holds under its prefix, and the check of an installed tree
# against it. Sourced by the package tests; needs $here (the source tree) and fail().

programs=(engterm mobprog portprog radiosim vtrconfig)
# The manual pages the source tree holds, beside the code they document.
pages=(apps/main/portprog.1 apps/main/mobprog.1 apps/main/engterm.1 tools/radiosim.1
       tools/vtrconfig.1 program/site.cfg.5)
completion=apps/completion/vantora.bash

# expected_files PREFIX: every file an install puts under PREFIX (e.g. usr/local), one a line,
# as "<installed path> <how it is made from the source tree: copy|gzip> <source>".
expected_files() {
    local prefix=$1 program page doc=$1/share/doc/vantora-suite
    for program in "${programs[@]}"; do echo "$prefix/bin/$program build -"; done
    for page in "${pages[@]}"; do
        # A page comes with the code it documents; one not written yet is not installed.
        [ -f "$here/$page" ] || continue
        echo "$prefix/share/man/man${page##*.}/$(basename "$page").gz gzip $page"
    done
    if [ -f "$here/$completion" ]; then
        for program in "${programs[@]}"; do
            echo "$prefix/share/bash-completion/completions/$program copy $completion"
        done
    fi
    echo "$doc/README.md copy README.md"
    echo "$doc/changelog.gz gzip packaging/changelog"
    echo "$doc/copyright copy packaging/copyright"
}

# check_tree ROOT PREFIX: ROOT holds exactly the expected files under PREFIX, nothing else; the
# copies equal their sources and the compressed files are byte for byte what gzip -9n makes of
# them (no name, no time stamp: the same source gives the same package).
check_tree() {
    local root=$1 prefix=$2 want got path how source
    want=$(expected_files "$prefix" | cut -d' ' -f1 | sort)
    got=$(cd "$root" && find . -mindepth 1 ! -type d | sed 's|^\./||' | sort)
    if [ "$want" != "$got" ]; then
        diff <(echo "$want") <(echo "$got") >&2 || true
        fail "the files under $root are not the expected ones (< missing, > not expected)"
    fi
    while read -r path how source; do
        case $how in
            copy) cmp -s "$here/$source" "$root/$path" || fail "$path is not a copy of $source" ;;
            gzip) gzip -9n -c "$here/$source" | cmp -s - "$root/$path" ||
                      fail "$path is not $source compressed with gzip -9n" ;;
            build) [ -x "$root/$path" ] || fail "$path is not executable" ;;
        esac
    done < <(expected_files "$prefix")
}
