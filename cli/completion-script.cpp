#include "cli/completion-script.h"

#include <array>
#include <stdexcept>

namespace vtr::cli {

namespace {

// What the script opens with: what it does, how the line is split and quoted, and how the
// names of the working directory, its paths and the serial devices are offered.
constexpr const char* kHelpers =
    R"bash(# Loaded by bash-completion under each program's name, or sourced as it is: it uses bash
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
)bash";

// How a table function is read: the first word, then what that word takes.
constexpr const char* kEngine = R"bash(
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
)bash";

// How each kind of argument is completed: its word in the script, and the lines that offer
// its values (none: nothing to offer).
struct KindRow {
    ArgKind kind;
    const char* word;
    std::vector<std::string> lines;
};

const std::array<KindRow, kArgKinds>& KindRows() {
    static const std::array<KindRow, kArgKinds> rows = {{
        {ArgKind::kNone, "none", {}},
        {ArgKind::kText, "text", {}},
        {ArgKind::kNumber, "number", {}},
        {ArgKind::kNetworkName, "network", {"_vantora_data_names NET"}},
        {ArgKind::kFleetName, "fleet", {"_vantora_data_names FLE"}},
        {ArgKind::kImageName, "image", {"_vantora_data_names SRF"}},
        {ArgKind::kImageLetter,
         "image-letter",
         {"_vantora_cur=${_vantora_cur^^}", "_vantora_reply C T N H"}},
        {ArgKind::kFile, "file", {"_vantora_paths"}},
        {ArgKind::kCsvFile, "csv-file", {"_vantora_paths csv"}},
        {ArgKind::kComPort,
         "com-port",
         {"_vantora_cur=${_vantora_cur^^}", "_vantora_reply COM1 COM2 COM3 COM4"}},
        {ArgKind::kSerialDevice, "serial-device", {"_vantora_serial_devices"}},
        {ArgKind::kRadioKind, "radio-kind", {"_vantora_reply portable mobile unit"}},
        {ArgKind::kConfigPort, "config-port", {"_vantora_reply 0 1 2 3 4"}},
        {ArgKind::kConfigValue,
         "config-value",
         {"_vantora_reply {1..14}=", "compopt -o nospace 2>/dev/null || true"}},
    }};
    return rows;
}

const KindRow& RowOf(ArgKind kind) {
    const KindRow& row = KindRows()[static_cast<size_t>(kind)];
    if (row.kind != kind) throw std::logic_error("the kinds' rows are out of order");
    return row;
}

// A word the script writes as it is (an option, a mode, a kind): letters, digits, '-', '/'
// and '=' only, so that it needs no quoting.
const std::string& Plain(const std::string& word) {
    for (char c : word)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '/' || c == '=' || c == '_'))
            throw std::invalid_argument("not a plain word for the completion: '" + word + "'");
    return word;
}

std::string Words(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + Plain(w);
    return out;
}

// One arm of a case statement: its pattern, and its lines (none: nothing to do).
void CaseArm(std::string& out, const std::string& pattern, const std::vector<std::string>& lines) {
    out += "        " + pattern + ")";
    if (lines.empty()) {
        out += " ;;\n";
        return;
    }
    out += "\n";
    for (const std::string& line : lines) out += "            " + line + "\n";
    out += "            ;;\n";
}

std::string ValueFunction() {
    std::string out =
        "\n# Offers the values of a kind of argument ($1) that start with the word at the "
        "cursor.\n_vantora_value() {\n    case $1 in\n";
    for (const KindRow& row : KindRows())
        if (row.kind != ArgKind::kNone)
            CaseArm(out, Plain(row.word), row.lines);  // a switch has no value
    return out + "    esac\n    return 0\n}\n";
}

// The assignments that describe a mode (or a program's own options) in its table function.
std::vector<std::string> ModeLines(const CompletedMode& mode,
                                   const std::vector<std::string>& first) {
    std::vector<std::string> lines;
    if (!first.empty()) lines.push_back("first=(" + Words(first) + ")");
    std::vector<std::string> values, names, kinds, again, apart;
    for (ArgKind kind : mode.values) values.push_back(RowOf(kind).word);
    for (const CompletedOption& o : mode.options) {
        names.push_back(o.name);
        kinds.push_back(RowOf(o.kind).word);
        if (o.again) again.push_back(o.name);
    }
    if (!values.empty()) lines.push_back("values=(" + Words(values) + ")");
    if (mode.optionsAmongValues) lines.push_back("anywhere=yes");
    if (!names.empty()) {
        lines.push_back("options=(" + Words(names) + ")");
        lines.push_back("kinds=(" + Words(kinds) + ")");
    }
    if (!again.empty()) lines.push_back("again=(" + Words(again) + ")");
    if (!mode.apart.empty()) {
        std::string pairs;
        for (const Apart& a : mode.apart)
            pairs += (pairs.empty() ? "'" : " '") + Plain(a.first) + " " + Plain(a.second) + "'";
        lines.push_back("apart=(" + pairs + ")");
    }
    return lines;
}

std::string TableName(const CompletedProgram& p) {
    return "_vantora_table_" + Plain(p.names.at(0));
}

std::string Names(const std::vector<std::string>& names, const char* last) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? last : ", ") + names[i];
    return out;
}

std::string TableFunction(const CompletedProgram& p) {
    std::vector<std::string> first;
    for (const CompletedMode& m : p.modes) first.push_back(m.name);
    for (const CompletedOption& o : p.own.options) first.push_back(o.name);
    std::string out =
        "\n# " + Names(p.names, " and ") + ".\n" + TableName(p) + "() {\n    case $1 in\n";
    CaseArm(out, "''", ModeLines(p.own, first));
    for (const CompletedMode& m : p.modes) CaseArm(out, Plain(m.name), ModeLines(m, {}));
    return out + "        *) return 1 ;;\n    esac\n}\n";
}

}  // namespace

std::string ArgKindWord(ArgKind kind) {
    return RowOf(kind).word;
}

std::string CompletionScript(const std::vector<CompletedProgram>& programs) {
    std::vector<std::string> all;
    for (const CompletedProgram& p : programs)
        for (const std::string& name : p.names) all.push_back(Plain(name));
    std::string out = "# Bash completion for " + Names(all, " and ") +
                      ".\n"
                      "#\n"
                      "# Written by vtrcompletion from the programs' option tables (the modes of\n"
                      "# cli/cli-modes.cpp, tools/*-options.h): do not edit it, change the tables\n"
                      "# and run `make completion`.\n"
                      "#\n";
    out += kHelpers;
    out += ValueFunction();
    out += kEngine;
    for (const CompletedProgram& p : programs) out += TableFunction(p);
    out +=
        "\n_vantora() {\n"
        "    local _vantora_words=() _vantora_raw _vantora_cur _vantora_open _vantora_open_at\n"
        "    COMPREPLY=()\n"
        "    _vantora_split_line\n"
        "    _vantora_raw=${_vantora_words[${#_vantora_words[@]} - 1]}\n"
        "    _vantora_dequote \"$_vantora_raw\"\n"
        "    case ${1##*/} in\n";
    for (const CompletedProgram& p : programs) {
        std::string pattern;
        for (const std::string& name : p.names) pattern += (pattern.empty() ? "" : " | ") + name;
        out += "        " + pattern + ") _vantora_complete " + TableName(p) + " ;;\n";
    }
    out += "    esac\n    return 0\n}\n\ncomplete -F _vantora " + Words(all) + "\n";
    return out;
}

}  // namespace vtr::cli
