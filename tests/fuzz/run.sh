#!/usr/bin/env bash
# Runs the StrToInt fuzzer for a bounded time from the committed seeds.
set -euo pipefail
fuzzer=$1
seeds=$2
seconds=${FUZZ_SECONDS:-60}
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT

"$fuzzer" -max_total_time="$seconds" -max_len=64 -print_final_stats=1 "$corpus" "$seeds" 2>&1 \
    | grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss|==|SUMMARY|[A-Za-z].*: .)' || true
exit "${PIPESTATUS[0]}"
