#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS each, from a fixed seed, starting
# from its seed corpus; new inputs go to BUILD/fuzz-work/<target>. Any finding (a crash,
# a sanitizer report, a leak, a broken promise, a timeout) stops with a failure and
# leaves the input in BUILD/fuzz-findings. An input counts as hung after 60 s: the
# machines are shared, and a unit that takes 1 s alone can take 10 under load.
# Runs as many targets at once as there are cores. Prints each target's run count.
# Usage: fuzz/run-all.sh BUILD SECONDS [TARGET...]
set -euo pipefail
build="$(cd "$1" && pwd)"   # absolute: the targets work in a scratch folder
seconds="$2"
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for t in "$build"/*_fuzz; do targets+=("$(basename "$t")"); done
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/tests/lsan.supp:print_suppressions=0"
mkdir -p "$build/fuzz-findings"

# fuzz_one TARGET: runs one target; its result line goes to its log's .result file.
fuzz_one() {
    local t="$1" name="${1%_fuzz}"
    mkdir -p "$build/fuzz-work/$name"
    local log="$build/fuzz-work/$name.log"
    if ! "$build/$t" -seed=1 -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$name-" \
        "$build/fuzz-work/$name" "$build/fuzz-corpus/$name" >"$log" 2>&1; then
        echo "FAILED" >"$log.result"
        return
    fi
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "${runs:-?} runs in ${seconds}s, no finding" >"$log.result"
}

# As many targets at once as there are cores: each is one process.
jobs_max="$(nproc)"
for t in "${targets[@]}"; do
    rm -f "$build/fuzz-work/${t%_fuzz}.log.result"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n || true; done
    fuzz_one "$t" &
done
wait
failed=0
for t in "${targets[@]}"; do
    name="${t%_fuzz}"
    log="$build/fuzz-work/$name.log"
    result="$(cat "$log.result" 2>/dev/null || echo FAILED)"
    if [ "$result" = FAILED ]; then
        tail -n 40 "$log"
        echo "fuzz: $name FAILED (log: $log)"
        failed=1
    else
        echo "fuzz: $name $result"
    fi
done
exit "$failed"
