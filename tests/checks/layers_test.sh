#!/bin/bash
# The layer check against small trees: each planted include fails it, allowed ones pass.
set -u
check=${1:?usage: layers_test.sh LAYERS_SCRIPT}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# expected result | file | include line
cases=(
    'fail|platform/core/Log.cpp|#include "platform/ui/View.h"'
    'fail|platform/core/Log.h|#include <platform/testing/Simulator.h>'
    'fail|platform/ui/View.cpp|#include "common/TRVNTool.h"'
    'fail|platform/testing/Simulator.cpp|#include "app/AppDelegate.h"'
    'fail|platform/net/HttpClient.cpp|#include "../../settings/Settings.h"'
    'fail|common/TRVNUserData.cpp|#include "app/AppDelegate.h"'
    'fail|common/TRVNUserData.cpp|#include "../app/AppDelegate.h"'
    'pass|platform/core/Log.cpp|#include "platform/core/Value.h"'
    'pass|platform/ui/View.cpp|#include "platform/render/Painter.h"'
    'pass|common/TRVNTool.cpp|#include "platform/ui/View.h"'
    'pass|app/AppDelegate.cpp|#include "common/TRVNUserData.h"'
    'fail|orders/TRVNGrabSingleViewController.cpp|#include "app/AppDelegate.h"'
    'fail|settings/TRVNSetViewController.cpp|#include "../app/AppDelegate.h"'
    'pass|orders/TRVNGrabSingleViewController.cpp|#include "common/TRVNUserData.h"'
)
for entry in "${cases[@]}"; do
    IFS='|' read -r expected file line <<<"$entry"
    tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree/$(dirname "$file")"
    printf '#pragma once\n%s\n' "$line" >"$tree/$file"
    if bash "$check" "$tree" >/dev/null 2>&1; then got=pass; else got=fail; fi
    if [ "$got" != "$expected" ]; then
        echo "FAILED: $line in $file: expected $expected, got $got"
        failures=$((failures + 1))
    fi
done
[ $failures -eq 0 ] && echo "layer check: all ${#cases[@]} cases as expected"
exit $failures
