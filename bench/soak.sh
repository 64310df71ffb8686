#!/usr/bin/env bash
# Soak of the command line: the real portprog and mobprog programming one radio a call
# (`--program --ident N --yes`) against radiosim on a pseudo-terminal, on several benches at once
# that share one SQLite register. Every simulated radio is new: its own state file, a random
# 6-digit serial (a mobile's is in its image) and, for most, no fault; the others get one fault on
# a random command letter (R, A, B or D): noise in place of the reply, a reply cut short, one in
# two chunks, one just after the 3-second time-out, noise before it, one too long, a status
# character, a hang-up, or a block stored with one digit changed. Then it counts, from the radios'
# state files, the register and the programs' result lines:
#   - false ok: a run reported (result line) or recorded (register) ok whose radio does not hold
#     the block that run sent (its B in the register; without one, its prefix and ident);
#   - radios whose serial changed;
#   - records in the register beside radios tried.
# It measures and exits 0 whatever the figures are; with --strict it exits 1 when a false ok, a
# changed serial or a missing record was seen.
set -uo pipefail

usage() {
    cat <<'USAGE'
Usage: bench/soak.sh [--bin DIR] [--radios N] [--benches N] [--seed N] [--timeout SECONDS]
                     [--keep] [--strict] | --recount DIR [--strict] | --help
  --bin DIR          the programs (default build/bin of the tree)
  --radios N         simulated radios, one programming run each (default 2000, at most 6800)
  --benches N        benches running at once, each with its own port (default 8)
  --seed N           the random draw (default: from the clock; printed)
  --timeout SECONDS  a program run still going after this long is ended (default 60)
  --keep             keep the working directory (its path is printed)
  --recount DIR      count again what a kept working directory holds, running nothing
  --strict           exit 1 when a false ok, a changed serial or a missing record was seen
USAGE
}

root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$root/build/bin"
radios=2000 benches=8 seed=$(($(date +%s) % 100000)) limit=60 keep=0 strict=0 recount=
while [ $# -gt 0 ]; do
    case $1 in
        --bin) bin=${2:?}; shift ;;
        --radios) radios=${2:?}; shift ;;
        --benches) benches=${2:?}; shift ;;
        --seed) seed=${2:?}; shift ;;
        --timeout) limit=${2:?}; shift ;;
        --keep) keep=1 ;;
        --recount) recount=${2:?}; shift ;;
        --strict) strict=1 ;;
        --help) usage; exit 0 ;;
        *) echo "soak: unknown option $1" >&2; usage >&2; exit 2 ;;
    esac
    shift
done
for n in "$radios" "$benches" "$seed" "$limit"; do
    [[ $n =~ ^[0-9]+$ ]] || { echo "soak: '$n' is not a number" >&2; exit 2; }
done
# Each radio its own ident from 1300 (the fresh radio's 1234 is never sent) up to the box's 8100.
((radios >= 1 && radios <= 6800)) || { echo "soak: --radios must be 1-6800" >&2; exit 2; }
((benches >= 1 && benches <= 64)) || { echo "soak: --benches must be 1-64" >&2; exit 2; }

# The benches stopped (each takes its radio and program along), the working directory gone.
cleanup() {
    local pid
    for pid in $(jobs -p); do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    if ((keep)); then echo "working directory kept: $work"; else rm -rf "$work"; fi
}

# The fault options of one radio, in `faults`: none for most, else one fault on a random command
# letter. (Set here, not printed into $(...): a subshell would not take the draw further.)
draw_faults() {
    local letter=${letters:RANDOM%4:1}
    faults=none
    ((RANDOM % 100 < 55)) && return
    case $((RANDOM % 9)) in
        0) faults="--garbage $letter=$((1 + RANDOM % 300))" ;;
        1) faults="--cut $letter=$((1 + RANDOM % 40))" ;;
        2) faults="--split $letter" ;;
        3) faults="--delay-for $letter=3.2" ;;
        4) faults="--noise-before $letter=$((1 + RANDOM % 40))" ;;
        5) faults="--long $letter=$((1 + RANDOM % 8))" ;;
        6) faults="--status $letter=$((RANDOM % 10))" ;;
        7) faults="--hangup $letter" ;;
        8) faults="--change-digit $((1 + RANDOM % 254))" ;;
    esac
}
letters=RABD

# One bench: its working directory, then radios b, b + benches, b + 2 benches, ... in turn.
# Each radio gives one line of runs.txt: index|kind|serial|ident|status|result|faults.
run_bench() {
    local b=$1 dir="$work/bench$1" i kind program serial ident faults state sim='' run='' rc result
    # Stopped: the radio and the program of the moment go too.
    trap 'kill $sim $run 2>/dev/null; exit 130' INT TERM
    mkdir -p "$dir/radios"
    cd "$dir" || return
    printf 'com1 = %s\nregister = %s\nbench = soak%d\n' "$dir/COM1" "$work/register.db" "$b" \
        > site.cfg
    if ! "$bin/vtrconfig" --password DEMO12 --port 1 > /dev/null || ! "$bin/vtrsamples" > /dev/null; then
        echo "soak: bench $b could not be set up" >&2
        return
    fi
    RANDOM=$((seed * 64 + b))
    for ((i = b; i < radios; i += benches)); do
        if ((RANDOM % 2)); then kind=portable program=portprog; else kind=mobile program=mobprog; fi
        # Distinct 6-digit serials: 7919 is prime to 900000.
        serial=$(printf '%06d' $(((seed * 7919 + i * 7919) % 900000 + 100000)))
        ident=$((1300 + i))
        draw_faults
        state="$dir/radios/$i.state"
        printf 'kind = %s\nserial = "%s"\n' "$kind" "$serial" > "$state"
        rm -f COM1
        # shellcheck disable=SC2086 # the fault options split into words
        "$bin/radiosim" --kind "$kind" --link "$dir/COM1" --state "$state" \
            ${faults/none/} > radiosim.out 2>&1 &
        sim=$!
        local waited=0
        until [ -L COM1 ] || ((waited > 100)); do
            sleep 0.05
            ((++waited))
        done
        if [ ! -L COM1 ]; then
            echo "soak: radiosim did not start on bench $b: $(cat radiosim.out)" >&2
            kill "$sim" 2>/dev/null
            wait "$sim" 2>/dev/null
            continue
        fi
        timeout -k 5 "$limit" "$bin/$program" --program --network DEMO --fleet DEMO \
            --ident "$ident" --yes < /dev/null > out.txt 2> err.txt &
        run=$!
        wait "$run"
        rc=$?
        run=''
        kill "$sim" 2>/dev/null
        wait "$sim" 2>/dev/null
        sim=''
        result=$(awk -F'\t' 'NF == 4 && $1 ~ /\// { r = $3 } END { print r }' out.txt)
        echo "$i|$kind|$serial|$ident|$rc|${result:--}|$faults" >> runs.txt
    done
}

if [ -n "$recount" ]; then
    work="$(cd "$recount" && pwd)" || exit 2
    benches=$(find "$work" -maxdepth 1 -name 'bench*' -type d | wc -l)
    ((benches >= 1)) || { echo "soak: $recount holds no bench" >&2; exit 2; }
    wall=-
else
    for p in portprog mobprog radiosim vtrconfig vtrsamples; do
        [ -x "$bin/$p" ] || { echo "soak: no $bin/$p (run make build first)" >&2; exit 1; }
    done
    bin="$(cd "$bin" && pwd)"
    work="$(mktemp -d "${TMPDIR:-/tmp}/vtr-soak.XXXXXX")" || exit 1
    trap cleanup EXIT
    trap 'exit 130' INT TERM
    start=$SECONDS
    echo "soak: $radios radios on $benches benches, seed $seed, runs ended after ${limit} s"
    for ((b = 0; b < benches; ++b)); do run_bench "$b" & done
    wait
    wall=$((SECONDS - start))
fi

# What the register holds: each program record's ident, result and B payload (stored as the hex
# of its bytes: decoded here).
declare -A recorded_ok sent_b records_of
records=0
while IFS='|' read -r ident result payloads; do
    ((++records))
    [ -n "$ident" ] || ident=none
    records_of[$ident]=$((${records_of[$ident]:-0} + 1))
    [ "$result" = ok ] && recorded_ok[$ident]=1
    text=$(printf '%b' "$(sed 's/../\\x&/g' <<< "$payloads")")
    b_line=$(grep -a -m1 '^B ' <<< "$text")
    [ -n "$b_line" ] && sent_b[$ident]=${b_line#B }
done < <(sqlite3 -separator '|' "$work/register.db" \
    "SELECT ident, result, payloads FROM records WHERE operation = 'program' ORDER BY id" 2>/dev/null)

tried=0 false_ok=0 ok_unchecked=0 changed=0 changed_by_radio=0 unrecorded=0 timed_out=0
declare -A results false_by changed_by
while IFS='|' read -r i kind serial ident rc result faults; do
    ((++tried))
    state="$work/bench$((i % benches))/radios/$i.state"
    block=$(sed -n 's/^block = //p' "$state")
    now=$(sed -n 's/^serial = "\(.*\)"$/\1/p' "$state")
    results[${result%% - *}]=$((${results[${result%% - *}]:-0} + 1))
    ((rc == 124 || rc == 137)) && ((++timed_out))
    [ -n "${records_of[$ident]:-}" ] || ((++unrecorded))
    if [ "$now" != "$serial" ]; then
        # A radio told to keep a serial digit changed (digits 249-254 of its block) changes its
        # own serial: the programs sent it unchanged when the read-back said so.
        digit=${faults#--change-digit }
        if [[ $faults == --change-digit* ]] && ((digit >= 249)) && [[ $result == verify-differs* ]]; then
            ((++changed_by_radio))
        else
            ((++changed))
            changed_by[${faults%% *}]=$((${changed_by[${faults%% *}]:-0} + 1))
        fi
    fi
    if [ "$result" = ok ] || [ -n "${recorded_ok[$ident]:-}" ]; then
        sent=${sent_b[$ident]:-}
        if [ -n "$sent" ]; then
            holds=0
            # A portable keeps a serial check byte and serial of its own where portprog sends
            # placeholders (digits 245-246, 249-254): the read-back leaves them out too.
            if [ "$kind" = portable ]; then
                [ "${block:0:244}" = "${sent:0:244}" ] && [ "${block:246:2}" = "${sent:246:2}" ] &&
                    holds=1
            else
                [ "$block" = "${sent:0:248}" ] && [ "$now" = "${sent:248:6}" ] && holds=1
            fi
        else
            # No B in the register: the prefix and ident the block carries.
            ((++ok_unchecked))
            prefix=$(sed -n 's/^[[:space:]]*\([0-9]*\)[[:space:]]*\r\{0,1\}$/\1/p' \
                "$work/bench$((i % benches))/DEMO.FLE" | head -1)
            holds=0
            [ "${block:0:6}" = "$(printf '%02X%04X' "$prefix" "$ident")" ] && holds=1
        fi
        if ((!holds)); then
            ((++false_ok))
            f=${faults%% *}
            false_by[$f]=$((${false_by[$f]:-0} + 1))
        fi
    fi
done < <(cat "$work"/bench*/runs.txt 2>/dev/null)

spooled=$(cat "$work"/bench*/register.spool 2>/dev/null | wc -l)
echo "results:                     $(for r in "${!results[@]}"; do printf '%s %d, ' "$r" "${results[$r]}"; done | sed 's/, $//')"
echo "radios tried:                 $tried (in ${wall} s; $timed_out runs ended by the time-out)"
echo "false ok:                     $false_ok$( ((ok_unchecked)) && echo " ($ok_unchecked ok with no B in the register, checked on prefix and ident)")"
if ((false_ok)); then
    echo "  by fault:                   $(for f in "${!false_by[@]}"; do printf '%s %d, ' "$f" "${false_by[$f]}"; done | sed 's/, $//')"
fi
echo "serials changed:              $changed$( ((changed_by_radio)) && echo " (and $changed_by_radio changed by the radio itself, told to keep a serial digit changed: each read back as verify-differs)")"
if ((changed)); then
    echo "  by fault:                   $(for f in "${!changed_by[@]}"; do printf '%s %d, ' "$f" "${changed_by[$f]}"; done | sed 's/, $//')"
fi
echo "records in the register:      $records (radios tried $tried; radios with none $unrecorded; lines left in spools $spooled)"
if ((strict)) && ((false_ok || changed || unrecorded || records != tried)); then exit 1; fi
exit 0
