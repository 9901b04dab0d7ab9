#!/usr/bin/env bash
# scripts/bench --table over results written here in Google Benchmark's JSON layout: units,
# ratios, counters, a single run without aggregates, errors and missing figures.
set -uo pipefail
bench="$1"
build="$(mktemp -d)"
trap 'rm -rf "$build"' EXIT
mkdir -p "$build/bench-results"

# One run a line: name|run_type|aggregate_name|real_time|time_unit|extra fields, ";" between.
results() {
    echo '{ "context": { "caches": [ { "type": "Data", "level": 1 } ] },'
    echo '  "benchmarks": ['
    local first=1
    while IFS='|' read -r name type aggregate time unit extra; do
        [ "$first" -eq 1 ] || echo '    },'
        first=0
        echo '    {'
        echo "      \"name\": \"$name${aggregate:+_$aggregate}\","
        echo "      \"run_name\": \"$name\","
        echo "      \"run_type\": \"$type\","
        [ -n "$aggregate" ] && echo "      \"aggregate_name\": \"$aggregate\","
        echo "      \"real_time\": $time,"
        echo "      \"cpu_time\": $time,"
        [ -n "$extra" ] && tr ';' '\n' <<<"$extra" | sed 's/^ */      /; s/$/,/'
        echo "      \"time_unit\": \"$unit\""
    done
    echo '    }'
    echo '  ]'
    echo '}'
}

results >"$build/bench-results/render.json" <<'RUNS'
BM_HandPaintedFloor|aggregate|mean|9.0e-01|ms|
BM_HandPaintedFloor|aggregate|median|5.0000000000000000e-01|ms|
BM_ViewTreePaint|aggregate|median|6.0e+02|us|
BM_ViewTreeOverFloor|aggregate|median|1.2|ms|"floor_ms": 0.5; "view_tree_ms": 0.6; "median_ratio": 1.18
RUNS
results >"$build/bench-results/net.json" <<'RUNS'
BM_ClientOverRawCurlPost/iterations:2000|aggregate|median|300|us|"client_us": 1.5e+02; "raw_us": 1.47e+02; "median_ratio": 1.02
BM_TwoHundredInFlightTimerLateness/iterations:5|aggregate|median|800|ms|"worst_lateness_ms": 3.0; "p99_lateness_ms": 1.25; "idle_worst_lateness_ms": 1.5; "idle_p99_lateness_ms": 0.5
RUNS
results >"$build/bench-results/ui.json" <<'RUNS'
ReloadAndLayOutOneScreen/10000|aggregate|median|150|us|
ScrollByOneScreen/10000|iteration||2500000|ns|
RUNS
results >"$build/bench-results/app.json" <<'RUNS'
GrabPageOf200ToLaidOutScreen|aggregate|median|2.5|ms|
GrabPageOf200NewAddressesToLaidOutScreen|aggregate|median|12|ms|
GrabScreenPaint|iteration||1|ms|"error_occurred": true; "error_message": "no screen"
GrabScreenHandPaintedFloor|aggregate|median|0.4|ms|
GrabScrollByOneScreen|aggregate|median|0.1|ms|
OrdersSwitchPage|aggregate|median|6.95|ms|
ColdStartToFirstLaidOutFrame|aggregate|median|20|ms|"peak_rss_MB": 61
RUNS
results >"$build/bench-results/startup.json" <<'RUNS'
WindowStartToFirstPaintedFrame/manual_time|aggregate|median|600|ms|"app_ms": 600; "floor_ms": 560; "median_ratio": 1.07
RUNS

source "$(dirname "$0")/check.sh"

table="$(PELORIN_BENCH_BUILD="$build" "$bench" --table 2>&1)"
status=$?
# The line of a goal, blanks squeezed.
row() { grep -F "$1" <<<"$table" | tr -s ' '; }

check "exit status when a goal is missed" "$status" 1
check "the median of paired ratios, over its limit" "$(row "full paint <= 1.15x")" \
    "render: full paint <= 1.15x floor 0.6 ms 0.5 ms 1.18 MISSED"
check "ratio of medians across units; time within its limit" "$(row "full paint <= 3 ms")" \
    "render: full paint <= 3 ms 0.6 ms 0.5 ms 1.20 met"
check "a counter as the ratio" "$(row "HTTP")" "net: HTTP <= 1.05x raw curl 150 us 147 us 1.02 met"
check "a counter against another of the same benchmark" "$(row "worst lateness")" \
    "net: worst lateness, 200 in flight <= 1.5x idle 3 ms 1.5 ms 2.00 MISSED"
check "a counter with digits in its name" "$(row "p99, 200 in flight")" \
    "net: lateness p99, 200 in flight <= 1 ms 1.25 ms - - MISSED"
check "a prefixed counter with a goal of its own" "$(row "p99, idle")" \
    "net: lateness p99, idle loop <= 1 ms 0.5 ms - - met"
check "microseconds as milliseconds" "$(row "reload")" "ui: 10,000-row table, reload <= 0.2 ms 0.15 ms - - met"
check "a single run stands for its median" "$(row "scroll <= 1 ms")" \
    "ui: 10,000-row table, scroll <= 1 ms 2.5 ms - - MISSED"
check "numbers compare as numbers" "$(row "switch page")" "orders: switch page <= 16.7 ms 6.95 ms - - met"
check "a benchmark that reported an error" "$(row "screen paint <= 3 ms")" \
    "grab: screen paint <= 3 ms - 0.4 ms - ERROR"
check "a benchmark that did not run" "$(row "open a detail")" "orders: open a detail <= 16.7 ms - - - ERROR"
check "a figure without a goal" "$(row "every address new")" \
    "grab: the same, every address new (no goal) 12 ms - - "
check "a counter with its unit" "$(row "peak memory")" "app: peak memory <= 60 MB 61 MB - - MISSED"
check "a benchmark timed by hand keeps its goal's name" "$(row "window's first frame")" \
    "start-up: window's first frame <= 1.5x floor 600 ms 560 ms 1.07 met"

echo "bench: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
