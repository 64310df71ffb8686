# Bash completion for portprog, mobprog, engterm, vtrconfig and radiosim.
#
# Written by vtrcompletion from the programs' option tables (the modes of
# cli/cli-modes.cpp, tools/*-options.h): do not edit it, change the tables
# and run `make completion`.
#
# Loaded by bash-completion under each program's name, or sourced as it is: it uses bash
# builtins and compgen only. It completes the options of each program (a mode's own options
# after that mode), COM ports, radiosim's serial devices, and the data files of the working
# directory the options take: network and fleet names (without .NET/.FLE, as the programs take
# them), .SRF names for engterm --download, .csv files for --idents, and paths. Nothing here
# asks the register or runs the programs.
# shellcheck disable=SC2088 # a typed "~/" is matched and written back as text on purpose

# The serial devices offered after radiosim --device.
_vantora_serial_patterns=('/dev/ttyS*' '/dev/ttyUSB*' '/dev/ttyACM*' '/dev/serial/by-id/*')

# The words of the command line up to the cursor, split as the shell splits them (quotes and
# backslashes kept in the words), into _vantora_words; the last one is the word at the cursor.
# COMP_WORDS is split at '=' and ':' as well, which is not how the programs see their arguments.
_vantora_split_line() {
    local line=${COMP_LINE:0:COMP_POINT}
    _vantora_words=()
    local word='' quote='' in_word='' c i
    for ((i = 0; i < ${#line}; i++)); do
        c=${line:i:1}
        if [[ -n $quote ]]; then
            word+=$c
            if [[ $quote == '\' ]]; then
                quote=''
            elif [[ $c == "$quote" ]]; then
                quote=''
            elif [[ $quote == '"' && $c == '\' ]]; then
                word+=${line:i+1:1}
                ((++i))
            fi
            continue
        fi
        case $c in
            ' ' | $'\t' | $'\n')
                if [[ -n $in_word ]]; then
                    _vantora_words+=("$word")
                    word='' in_word=''
                fi
                ;;
            \' | \" | \\)
                word+=$c quote=$c in_word=1
                ;;
            *)
                word+=$c in_word=1
                ;;
        esac
    done
    _vantora_words+=("$word")
}

# The text the word at the cursor stands for (quotes and backslashes taken away) in
# _vantora_cur; in _vantora_open the quote left open in it, if any, and in _vantora_open_at
# how much of the text comes before that quote. No expansion is done: what is typed is
# never run.
_vantora_dequote() {
    local raw=$1 out='' quote='' c i
    _vantora_open_at=0
    for ((i = 0; i < ${#raw}; i++)); do
        c=${raw:i:1}
        if [[ $quote == "'" ]]; then
            if [[ $c == "'" ]]; then quote=''; else out+=$c; fi
        elif [[ $quote == '"' ]]; then
            if [[ $c == '"' ]]; then
                quote=''
            elif [[ $c == '\' && ${raw:i+1:1} == [\$\`\"\\] ]]; then
                out+=${raw:i+1:1}
                ((++i))
            else
                out+=$c
            fi
        elif [[ $c == "'" || $c == '"' ]]; then
            quote=$c
            _vantora_open_at=${#out}
        elif [[ $c == '\' ]]; then
            out+=${raw:i+1:1}
            ((++i))
        else
            out+=$c
        fi
    done
    _vantora_cur=$out
    _vantora_open=$quote
}

# COMPREPLY: those of the candidates (plain text) that start with the word at the cursor,
# written as they must stand on the command line. After an open quote the shell replaces
# what follows the quote, and closes it itself; otherwise each is quoted with printf %q, less the part before the last '=' or ':'
# of the word, which the shell keeps as a word of its own.
_vantora_reply() {
    local candidate quoted keep='' i c
    if [[ -z $_vantora_open ]]; then
        for ((i = 0; i < ${#_vantora_raw}; i++)); do
            c=${_vantora_raw:i:1}
            if [[ $c == '\' ]]; then
                ((++i))
            elif [[ $c != [\'\"] && ${COMP_WORDBREAKS-} == *"$c"* ]]; then
                keep=${_vantora_raw:0:i+1}
            fi
        done
    fi
    for candidate in "$@"; do
        [[ $candidate == "$_vantora_cur"* ]] || continue
        if [[ -n $_vantora_open ]]; then
            COMPREPLY+=("${candidate:_vantora_open_at}")
        else
            if [[ $candidate == '~/'* ]]; then
                printf -v quoted '~/%q' "${candidate:2}"
            else
                printf -v quoted '%q' "$candidate"
            fi
            [[ -n $keep && $quoted == "$keep"* ]] && quoted=${quoted:${#keep}}
            [[ -n $quoted ]] && COMPREPLY+=("$quoted")
        fi
    done
    # A directory is gone into, not ended with a blank.
    if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == */ ]]; then
        compopt -o nospace 2>/dev/null || true
    fi
    return 0
}

# The names of the working directory the programs take with their extension left off
# (NAME.NET as NAME, in any letter case as the programs look it up): 1-8 characters, no
# leading dot (not globbed), none of the characters a name may not hold.
_vantora_data_names() {
    local extension=$1 file name names=()
    local saved
    saved=$(shopt -p nullglob dotglob failglob) || true
    shopt -s nullglob
    shopt -u dotglob failglob
    for file in *; do
        [[ -f $file && ${file,,} == *".${extension,,}" ]] || continue
        name=${file:0:${#file}-${#extension}-1}
        _vantora_operator_name "$name" && names+=("$name")
    done
    eval "$saved"
    _vantora_reply "${names[@]}"
}

_vantora_operator_name() {
    local LC_ALL=C
    [[ -n $1 && ${#1} -le 8 && $1 != *..* && $1 != *[/\\*?:[:cntrl:]]* ]]
}

# The files and directories at the path typed so far; with a pattern (csv), only the files
# whose name ends so, in any letter case, and the directories.
_vantora_paths() {
    local ending=${1-} path paths=()
    local saved
    saved=$(shopt -p nullglob failglob) || true
    shopt -s nullglob
    shopt -u failglob
    # "~/" is looked up in the home directory and stays as typed.
    local base=$_vantora_cur home=''
    if [[ -z $_vantora_open && $base == '~/'* ]]; then
        home=$HOME
        base=$HOME/${base:2}
    fi
    for path in "$base"*; do
        if [[ -d $path ]]; then
            path+=/
        elif [[ -n $ending && ${path,,} != *".${ending,,}" ]]; then
            continue
        fi
        [[ -n $home ]] && path="~/${path#"$home/"}"
        paths+=("$path")
    done
    eval "$saved"
    _vantora_reply "${paths[@]}"
}

_vantora_serial_devices() {
    local pattern device devices=()
    for pattern in "${_vantora_serial_patterns[@]}"; do
        while IFS= read -r device; do
            devices+=("$device")
        done < <(compgen -G "$pattern" || true)
    done
    _vantora_reply "${devices[@]}"
}

# Offers the values of a kind of argument ($1) that start with the word at the cursor.
_vantora_value() {
    case $1 in
        text) ;;
        number) ;;
        network)
            _vantora_data_names NET
            ;;
        fleet)
            _vantora_data_names FLE
            ;;
        image)
            _vantora_data_names SRF
            ;;
        image-letter)
            _vantora_cur=${_vantora_cur^^}
            _vantora_reply C T N H
            ;;
        file)
            _vantora_paths
            ;;
        csv-file)
            _vantora_paths csv
            ;;
        com-port)
            _vantora_cur=${_vantora_cur^^}
            _vantora_reply COM1 COM2 COM3 COM4
            ;;
        serial-device)
            _vantora_serial_devices
            ;;
        radio-kind)
            _vantora_reply portable mobile unit
            ;;
        config-port)
            _vantora_reply 0 1 2 3 4
            ;;
        config-value)
            _vantora_reply {1..14}=
            compopt -o nospace 2>/dev/null || true
            ;;
    esac
    return 0
}

# Whether $1 is one of the words that follow it.
_vantora_listed() {
    local word=$1 listed
    shift
    for listed in "$@"; do
        [[ $listed == "$word" ]] && return 0
    done
    return 1
}

# Completes the word at the cursor from a program's table function ($1, below). It sets, for
# '': `first`, the words a command line may start with, and the program's own options; for
# one of its modes, what that mode takes; it returns 1 for any other word.
#   values   the kinds of the values that come first, one a value
#   anywhere options may come before a value as well
#   options  the options that follow, and in `kinds` the kind of each one's argument
#   again    those offered again once given
#   apart    "A B": once A is given (an option, or an option and its value as A=V), B is not
#            offered, nor A once B is given
_vantora_complete() {
    local table=$1 cword=$((${#_vantora_words[@]} - 1))
    local first=() values=() anywhere='' options=() kinds=() again=() apart=() start=2
    if ((cword == 1)); then
        "$table" ''
        _vantora_reply "${first[@]}"
        return 0
    fi
    if ! "$table" "${_vantora_words[1]}"; then
        "$table" ''
        start=1
    fi
    # The values and the options given before the word at the cursor, and the kind of the
    # option whose value that word is, if any.
    local given=() i j word value_of='' n=0
    for ((i = start; i < cword; i++)); do
        word=${_vantora_words[i]}
        if ((n < ${#values[@]})) && [[ -z $anywhere || $word != -* ]]; then
            n=$((n + 1))
            continue
        fi
        given+=("$word")
        for ((j = 0; j < ${#options[@]}; j++)); do
            [[ ${options[j]} == "$word" && ${kinds[j]} != none ]] || continue
            if ((i + 1 == cword)); then
                value_of=${kinds[j]}
            else
                i=$((i + 1))
                given+=("$word=${_vantora_words[i]}")
            fi
            break
        done
    done
    if [[ -n $value_of ]]; then
        _vantora_value "$value_of"
        return 0
    fi
    if ((n < ${#values[@]})) && [[ -z $anywhere || $_vantora_cur != -* ]]; then
        _vantora_value "${values[n]}"
        return 0
    fi
    local pair off=() offered=() option
    for pair in "${apart[@]}"; do
        _vantora_listed "${pair% *}" "${given[@]}" && off+=("${pair#* }")
        _vantora_listed "${pair#* }" "${given[@]}" && off+=("${pair% *}")
    done
    for option in "${options[@]}"; do
        _vantora_listed "$option" "${off[@]}" && continue
        if _vantora_listed "$option" "${again[@]}" || ! _vantora_listed "$option" "${given[@]}"; then
            offered+=("$option")
        fi
    done
    _vantora_reply "${offered[@]}"
}

# portprog and mobprog.
_vantora_table_portprog() {
    case $1 in
        '')
            first=(--help --version --ports --register --register-find --register-csv --register-setup --read --program --reprogram --restore)
            ;;
        --help) ;;
        --version) ;;
        --ports) ;;
        --register) ;;
        --register-find)
            values=(text)
            ;;
        --register-csv)
            values=(file)
            anywhere=yes
            options=(--force)
            kinds=(none)
            ;;
        --register-setup)
            values=(text)
            anywhere=yes
            options=(--bench-role)
            kinds=(text)
            ;;
        --read)
            options=(--json --port)
            kinds=(none com-port)
            ;;
        --program)
            options=(--network --fleet --ident --count --idents --dispatcher --yes --force --port)
            kinds=(network fleet number number csv-file none none none com-port)
            apart=('--ident --idents' '--count --idents' '--ident --count')
            ;;
        --reprogram)
            values=(text)
            options=(--force --port)
            kinds=(none com-port)
            ;;
        --restore)
            values=(text)
            options=(--force --port)
            kinds=(none com-port)
            ;;
        *) return 1 ;;
    esac
}

# engterm.
_vantora_table_engterm() {
    case $1 in
        '')
            first=(--help --version /zeta --ports --register --register-find --register-csv --register-setup --download)
            ;;
        --help) ;;
        --version) ;;
        /zeta) ;;
        --ports) ;;
        --register) ;;
        --register-find)
            values=(text)
            ;;
        --register-csv)
            values=(file)
            anywhere=yes
            options=(--force)
            kinds=(none)
            ;;
        --register-setup)
            values=(text)
            anywhere=yes
            options=(--bench-role)
            kinds=(text)
            ;;
        --download)
            values=(image-letter image)
            options=(--zeta --port)
            kinds=(none com-port)
            ;;
        *) return 1 ;;
    esac
}

# vtrconfig.
_vantora_table_vtrconfig() {
    case $1 in
        '')
            first=(--help --version --password --port --value)
            options=(--password --port --value)
            kinds=(text config-port config-value)
            again=(--value)
            ;;
        --help) ;;
        --version) ;;
        *) return 1 ;;
    esac
}

# radiosim.
_vantora_table_radiosim() {
    case $1 in
        '')
            first=(--help --version --kind --link --state --device --speed --pace --silent --status --split --garbage --cut --alternate --hangup --delay --delay-for --noise-before --long --change-digit)
            options=(--kind --link --state --device --speed --pace --silent --status --split --garbage --cut --alternate --hangup --delay --delay-for --noise-before --long --change-digit)
            kinds=(radio-kind file file serial-device number number text text text text text text text number text text text number)
            again=(--silent --status --split --garbage --cut --alternate --hangup --delay-for --noise-before --long)
            apart=('--kind=unit --state' '--kind=unit --delay-for' '--kind=unit --noise-before' '--kind=unit --long')
            ;;
        --help) ;;
        --version) ;;
        *) return 1 ;;
    esac
}

_vantora() {
    local _vantora_words=() _vantora_raw _vantora_cur _vantora_open _vantora_open_at
    COMPREPLY=()
    _vantora_split_line
    _vantora_raw=${_vantora_words[${#_vantora_words[@]} - 1]}
    _vantora_dequote "$_vantora_raw"
    case ${1##*/} in
        portprog | mobprog) _vantora_complete _vantora_table_portprog ;;
        engterm) _vantora_complete _vantora_table_engterm ;;
        vtrconfig) _vantora_complete _vantora_table_vtrconfig ;;
        radiosim) _vantora_complete _vantora_table_radiosim ;;
    esac
    return 0
}

complete -F _vantora portprog mobprog engterm vtrconfig radiosim
