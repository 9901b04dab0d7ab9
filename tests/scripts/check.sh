# Sourced by the script tests: `check NAME ACTUAL EXPECTED` counts a case as passed or failed
# and shows a failure's two sides.
passed=0
failed=0
check() {
    if [ "$2" = "$3" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAILED %s\n  expected: %s\n  actual:   %s\n' "$1" "$3" "$2"
    fi
}
