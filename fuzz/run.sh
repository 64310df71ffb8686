#!/usr/bin/env bash
# Runs every fuzz target of a libFuzzer build for a bounded time, a few at a time.
# Usage: fuzz/run.sh BUILD_DIR SECONDS [JOBS]
# Each target starts from its seed corpus (fuzz/corpus/NAME, never written) and keeps what it
# learns in BUILD_DIR/fuzz-corpus/NAME; a crash leaves its input in BUILD_DIR/fuzz-findings/
# and the log in BUILD_DIR/fuzz-logs/NAME.log. Exit status 1 when any target found something.
set -u
build=${1:?usage: fuzz/run.sh BUILD_DIR SECONDS [JOBS]}
seconds=${2:-30}
jobs=${3:-2}
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$build/fuzz-corpus" "$build/fuzz-findings" "$build/fuzz-logs"

run_one() {
    local bin=$1 name=${1##*/fuzz_}
    mkdir -p "$build/fuzz-corpus/$name"
    # The programs work in temporary folders of their own; libFuzzer's own limits: 10 s an input,
    # 2 GB of memory, inputs of at most 16 KiB (the largest file the suite reads is a few KiB).
    if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
        -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$name-" \
        "$build/fuzz-corpus/$name" "$here/corpus/$name" > "$build/fuzz-logs/$name.log" 2>&1; then
        echo "$name: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-logs/$name.log" | grep -o '[0-9]*$') runs, nothing found"
    else
        echo "$name: FOUND a fault, see $build/fuzz-logs/$name.log"
        return 1
    fi
}

targets=("$build"/bin/fuzz_*)
[ -e "${targets[0]}" ] || { echo "no fuzz targets in $build/bin"; exit 1; }
echo "fuzzing ${#targets[@]} targets, $seconds s each, $jobs at a time"
failed=0
running=0
for t in "${targets[@]}"; do
    run_one "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
ls "$build/fuzz-findings" | sed 's/^/finding: /'
exit $failed
