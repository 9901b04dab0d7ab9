#!/usr/bin/env bash
# scripts/deps against stand-ins: dpkg-query reports the packages named in $MISSING as
# absent, id -u answers $FAKE_UID, apt-get only records how it was called.
set -uo pipefail
deps="$1"
fake="$(mktemp -d)"
trap 'rm -rf "$fake"' EXIT

cat >"$fake/dpkg-query" <<'STUB'
#!/usr/bin/env bash
package="${!#}"
for m in $MISSING; do [ "$m" = "$package" ] && exit 1; done
echo "install ok installed"
STUB
cat >"$fake/id" <<'STUB'
#!/usr/bin/env bash
[ "${1:-}" = "-u" ] && { echo "$FAKE_UID"; exit 0; }
exec /usr/bin/id "$@"
STUB
cat >"$fake/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >>"$APT_LOG"
STUB
chmod +x "$fake"/*

source "$(dirname "$0")/check.sh"

# Runs deps; sets status, err (its stderr) and apt (the apt-get calls, one a line).
run() {
    : >"$fake/apt.log"
    err="$(PATH="$fake:$PATH" MISSING="$2" FAKE_UID="$1" APT_LOG="$fake/apt.log" "$deps" 2>&1 >/dev/null)"
    status=$?
    apt="$(cat "$fake/apt.log")"
}

line="apt-get update && apt-get install -y --no-install-recommends libgtest-dev xvfb"

run 1000 "libgtest-dev xvfb"
check "not root, missing: exit status" "$status" 1
check "not root, missing: names the command" "$(grep -cxF "scripts/deps: run as root: $line" <<<"$err")" 1
check "not root, missing: installs nothing" "$apt" ""

run 0 "libgtest-dev xvfb"
check "root, missing: exit status" "$status" 0
check "root, missing: updates then installs only what is missing" "$apt" \
    "$(printf 'apt-get update -q\napt-get install -y -q --no-install-recommends libgtest-dev xvfb')"

for uid in 0 1000; do
    run "$uid" ""
    check "uid $uid, nothing missing: exit status" "$status" 0
    check "uid $uid, nothing missing: no apt-get, not even update" "$apt" ""
    check "uid $uid, nothing missing: silent" "$err" ""
done

echo "deps: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
