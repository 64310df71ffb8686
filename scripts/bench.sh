#!/usr/bin/env bash
# Runs every benchmark of the build (build/bin/bench_*) and prints their figures.
# Benchmarks measure; they never fail the build.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/bin}"
shopt -s nullglob
benches=("$bin"/bench_*)
if [ ${#benches[@]} -eq 0 ]; then
    echo "no benchmarks in $bin (run make build first)" >&2
    exit 1
fi
for b in "${benches[@]}"; do
    echo "== $(basename "$b")"
    "$b" || echo "   ($(basename "$b") ended with status $?)"
done
exit 0
