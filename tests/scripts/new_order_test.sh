#!/usr/bin/env bash
# scripts/new-order against a real pelorin-sandbox, with a stand-in pelorin-worker that records
# the push it is asked to deliver. Arguments: the script, the sandbox executable, its seed, and
# the app's service-type table (the usage line must name the types as the app does).
set -uo pipefail
new_order="$1"
sandbox="$2"
seed="$3"
service_types="$4"
work="$(mktemp -d)"
sandbox_pid=""
trap '[ -n "$sandbox_pid" ] && kill "$sandbox_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

source "$(dirname "$0")/check.sh"

cat >"$work/worker" <<'STUB'
#!/usr/bin/env bash
echo "$XDG_DATA_HOME $*" >>"$WORKER_LOG"
cat "$2" >>"$WORKER_LOG"
STUB
chmod +x "$work/worker"

"$sandbox" --port 0 --seed "$seed" --admin >"$work/sandbox.out" 2>"$work/sandbox.log" &
sandbox_pid=$!
port=""
token=""
for _ in $(seq 100); do
    port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/sandbox.out")"
    token="$(sed -n 's/^admin token \([0-9a-f]*\)$/\1/p' "$work/sandbox.out")"
    [ -n "$port" ] && [ -n "$token" ] && break
    sleep 0.1
done
[ -n "$token" ] || { echo "the sandbox did not start"; cat "$work/sandbox.log"; exit 1; }

# Runs new-order; sets status, out, err and pushed (what the stand-in worker was handed).
run() {
    : >"$work/worker.log"
    rm -f "$work/push.json"
    out="$(NEW_ORDER_PORT="$port" NEW_ORDER_TOKEN="$1" NEW_ORDER_WORKER="$work/worker" NEW_ORDER_DATA="$work" \
        WORKER_LOG="$work/worker.log" "$new_order" "${@:2}" 2>"$work/err")"
    status=$?
    err="$(cat "$work/err")"
    pushed="$(cat "$work/worker.log")"
}

# The app's table, "1 part-time help by the hour" and so on, one a line.
# A row clang-format broke over lines: the number alone, then the name on the next line.
app_types="$(awk '/^ *\{[1-7],$/ { n = $1; gsub(/[{,]/, "", n); getline; gsub(/^ *"|",$/, ""); print n " " $0; next }
    match($0, /^ *\{[1-7], "[^"]*"/) { s = substr($0, RSTART, RLENGTH); gsub(/^ *\{|"/, "", s); sub(/,/, "", s); print s }' \
    "$service_types")"
check "the app's table was read" "$(wc -l <<<"$app_types")" 7

run "$token" --help
check "help: exit status" "$status" 0
check "help: names every type as the app does" "$(sed -n '2,$p' <<<"$out" | sed 's/^ *//')" "$app_types"

run "$token" 4
check "type 4: exit status" "$status" 0
check "type 4: quiet" "$err" ""
check "type 4: the worker delivers the saved push in the app's data" "$(head -1 <<<"$pushed")" \
    "$work --push $work/push.json"
check "type 4: the push is the sandbox's answer for a repair order" \
    "$(grep -c '"alert":"您有新的家电维修订单"' "$work/push.json")" 1

run "$token"
check "no type: an hourly-help order" "$(grep -c '"alert":"您有新的钟点工订单"' <<<"$pushed")" 1

for bad in 0 8 12 x ""; do
    run "$token" "$bad"
    check "type '$bad': refused" "$status" 2
    check "type '$bad': says which" "$(head -1 <<<"$err")" "new-order: no service type \"$bad\""
    check "type '$bad': lists the types" "$(sed -n '3,$p' <<<"$err" | sed 's/^ *//')" "$app_types"
    check "type '$bad': nothing pushed" "$pushed" ""
done

# The token with its last character changed; a token that ends in 0 already would pass as itself.
wrong="${token%?}0"
[ "$wrong" = "$token" ] && wrong="${token%?}1"
run "$wrong" 3
check "a wrong token: fails" "$status" 1
check "a wrong token: says the sandbox refused" "$(grep -c '^new-order: the sandbox refused: HTTP/1.1 403' <<<"$err")" 1
check "a wrong token: nothing pushed" "$pushed" ""

echo "new-order: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
