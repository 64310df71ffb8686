# Bash completion for portprog, mobprog, engterm, vtrconfig and radiosim.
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

# Words as options: only those not given yet (in `given`).
_vantora_options() {
    local option offered=()
    for option in "$@"; do
        [[ " ${given[*]} " == *" $option "* ]] || offered+=("$option")
    done
    _vantora_reply "${offered[@]}"
}

# portprog, mobprog and engterm: one mode first, with its values, then its options.
_vantora_programmer() {
    local program=$1 values=0 options=() first=${_vantora_words[1]}
    local cword=$((${#_vantora_words[@]} - 1))
    local modes=(--read --program --reprogram --restore)
    [[ $program == engterm ]] && modes=(--download /zeta)
    if ((cword == 1)); then
        _vantora_reply --help --version --ports --register --register-find --register-csv \
            "${modes[@]}"
        return 0
    fi
    case $program:$first in
        *:--register-csv)
            # The file, and --force (which replaces an existing one) before or after it.
            if ((cword == 2)) && [[ $_vantora_cur == -* ]]; then
                _vantora_reply --force
            elif ((cword == 2)); then
                _vantora_paths
            elif ((cword == 3)) && [[ ${_vantora_words[2]} == --force ]]; then
                _vantora_paths
            elif ((cword == 3)); then
                _vantora_reply --force
            fi
            return 0
            ;;
        portprog:--read | mobprog:--read) options=(--json) ;;
        portprog:--program | mobprog:--program)
            options=(--network --fleet --ident --count --idents --dispatcher --yes --force)
            ;;
        portprog:--reprogram | mobprog:--reprogram | portprog:--restore | mobprog:--restore)
            values=1 options=(--force)
            ;;
        engterm:--download) values=2 options=(--zeta) ;;
        *) return 0 ;; # one option alone, or a register query (a serial: nothing to offer)
    esac
    if ((cword <= values + 1)); then
        if [[ $first == --download && $cword == 2 ]]; then
            _vantora_cur=${_vantora_cur^^}
            _vantora_reply C T N H
        elif [[ $first == --download ]]; then
            _vantora_data_names SRF
        fi
        return 0
    fi
    # The options given so far, and whether the word at the cursor is the value of one.
    local given=() i word value_of=''
    for ((i = values + 2; i < cword; i++)); do
        word=${_vantora_words[i]}
        given+=("$word")
        case $word in
            --port | --network | --fleet | --ident | --count | --idents)
                if ((i + 1 == cword)); then value_of=$word; else ((++i)); fi
                ;;
        esac
    done
    case $value_of in
        --port)
            _vantora_cur=${_vantora_cur^^}
            _vantora_reply COM1 COM2 COM3 COM4
            ;;
        --network) _vantora_data_names NET ;;
        --fleet) _vantora_data_names FLE ;;
        --idents) _vantora_paths csv ;;
        --ident | --count) ;;
        *)
            # A batch is either a count from the ident or a list of idents.
            [[ " ${given[*]} " == *" --count "* || " ${given[*]} " == *" --ident "* ]] &&
                given+=(--idents)
            [[ " ${given[*]} " == *" --idents "* ]] && given+=(--count --ident)
            _vantora_options "${options[@]}" --port
            ;;
    esac
}

_vantora_vtrconfig() {
    local cword=$((${#_vantora_words[@]} - 1))
    local prev=${_vantora_words[cword - 1]} given=("${_vantora_words[@]:1:cword-1}")
    if ((cword == 1)); then
        _vantora_reply --password --port --value --help --version
        return 0
    fi
    [[ ${_vantora_words[1]} == --help || ${_vantora_words[1]} == --version ]] && return 0
    case $prev in
        --password) return 0 ;;
        --port)
            _vantora_reply 0 1 2 3 4
            return 0
            ;;
        --value)
            _vantora_reply {1..14}=
            compopt -o nospace 2>/dev/null || true
            return 0
            ;;
    esac
    # Values are given again and again; the password and the port once.
    _vantora_options --password --port
    _vantora_reply --value
}

_vantora_radiosim() {
    local cword=$((${#_vantora_words[@]} - 1))
    local prev=${_vantora_words[cword - 1]} given=() i unit=''
    if ((cword == 1)); then
        _vantora_reply --help --version --kind --link --state --device --speed --pace \
            --silent --status --split --garbage --cut --alternate --hangup --delay --change-digit \
            --delay-for --noise-before --long
        return 0
    fi
    [[ ${_vantora_words[1]} == --help || ${_vantora_words[1]} == --version ]] && return 0
    # Every option takes a value: options and values alternate.
    if ((cword % 2 == 0)); then
        case $prev in
            --kind) _vantora_reply portable mobile unit ;;
            --link | --state) _vantora_paths ;;
            --device) _vantora_serial_devices ;;
        esac
        return 0
    fi
    for ((i = 1; i < cword; i += 2)); do
        given+=("${_vantora_words[i]}")
        [[ ${_vantora_words[i]} == --kind && ${_vantora_words[i + 1]} == unit ]] &&
            given+=(--state) && unit=yes
    done
    # The faults add up when given again; the rest are set once. The unit takes no state and
    # not the faults that dress up a radio's reply.
    _vantora_options --kind --link --state --device --speed --pace --delay --change-digit
    local faults=(--silent --status --split --garbage --cut --alternate --hangup)
    [[ -n $unit ]] || faults+=(--delay-for --noise-before --long)
    _vantora_reply "${faults[@]}"
}

_vantora() {
    local _vantora_words=() _vantora_raw _vantora_cur _vantora_open _vantora_open_at
    COMPREPLY=()
    _vantora_split_line
    _vantora_raw=${_vantora_words[${#_vantora_words[@]} - 1]}
    _vantora_dequote "$_vantora_raw"
    case ${1##*/} in
        portprog | mobprog | engterm) _vantora_programmer "${1##*/}" ;;
        vtrconfig) _vantora_vtrconfig ;;
        radiosim) _vantora_radiosim ;;
    esac
    return 0
}

complete -F _vantora portprog mobprog engterm vtrconfig radiosim
