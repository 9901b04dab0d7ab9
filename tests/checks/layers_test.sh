#!/bin/bash
# The layer check against small trees: each planted include fails it, allowed ones pass.
set -u
check=${1:?usage: layers_test.sh LAYERS_SCRIPT}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# expected result | file | include line
cases=(
    # platform: core <- ui <- render, net <- device <- testing, desktop
    'fail|platform/core/Log.cpp|#include "platform/ui/View.h"'
    'fail|platform/core/Log.cpp|#include "../ui/View.h"'
    'fail|platform/core/Log.h|#include <platform/testing/Simulator.h>'
    'pass|platform/core/Log.cpp|#include "platform/core/Value.h"'
    'pass|platform/core/Log.cpp|#include "Value.h"'
    'fail|platform/ui/View.cpp|#include "platform/testing/Simulator.h"'
    'fail|platform/ui/View.cpp|#include "platform/render/Painter.h"'
    'fail|platform/ui/View.cpp|#include "../net/HttpClient.h"'
    'pass|platform/ui/View.cpp|#include "../core/Log.h"'
    'pass|platform/render/Painter.cpp|#include "platform/ui/View.h"'
    'fail|platform/render/Painter.cpp|#include "platform/net/ImageLoader.h"'
    'fail|platform/net/ImageLoader.cpp|#include "platform/ui/ImageView.h"'
    'fail|platform/net/ImageLoader.cpp|#include "../ui/ImageView.h"'
    'pass|platform/net/ImageLoader.h|#include "platform/ui/Image.h"'
    'fail|platform/net/HttpClient.cpp|#include "platform/render/Painter.h"'
    'fail|platform/net/HttpClient.cpp|#include "../../settings/Settings.h"'
    'fail|platform/device/WebView.cpp|#include "platform/desktop/DesktopHost.h"'
    'fail|platform/device/WebView.cpp|#include "platform/testing/TestWorld.h"'
    'pass|platform/device/ImageViewLoading.h|#include "platform/ui/ImageView.h"'
    'pass|platform/device/ImageViewLoading.h|#include "platform/net/ImageLoader.h"'
    'pass|platform/device/WebView.cpp|#include "platform/render/Painter.h"'
    'fail|platform/desktop/DesktopHost.cpp|#include "platform/testing/TestWorld.h"'
    'fail|platform/testing/Simulator.cpp|#include "platform/desktop/DesktopHost.h"'
    'fail|platform/testing/Simulator.cpp|#include "app/AppDelegate.h"'
    'fail|platform/testing/Simulator.cpp|#include "tests/shared/AppFixture.h"'
    'pass|platform/testing/Simulator.cpp|#include "platform/device/WebView.h"'
    'pass|platform/desktop/DesktopHost.cpp|#include "platform/render/Painter.h"'
    'fail|platform/ui/View.cpp|#include "common/TRVNTool.h"'
    # the app: platform <- common <- orders, settings <- app
    'fail|common/TRVNUserData.cpp|#include "app/AppDelegate.h"'
    'fail|common/TRVNUserData.cpp|#include "../app/AppDelegate.h"'
    'fail|common/TRVNTool.cpp|#include "orders/TRVNOrder.h"'
    'fail|common/TRVNTool.cpp|#include "../settings/TRVNSetViewController.h"'
    'fail|common/TRVNTool.cpp|#include "platform/testing/Simulator.h"'
    'fail|common/TRVNTool.cpp|#include "platform/desktop/DesktopHost.h"'
    'pass|common/TRVNTool.cpp|#include "platform/ui/View.h"'
    'pass|common/TRVNTool.cpp|#include "../platform/net/HttpClient.h"'
    'fail|orders/TRVNGrabSingleViewController.cpp|#include "app/AppDelegate.h"'
    'fail|orders/TRVNGrabSingleViewController.cpp|#include "settings/TRVNSetViewController.h"'
    'pass|orders/TRVNGrabSingleViewController.cpp|#include "common/TRVNUserData.h"'
    'fail|settings/TRVNSetViewController.cpp|#include "../app/AppDelegate.h"'
    'fail|settings/TRVNSetViewController.cpp|#include "../orders/TRVNOrder.h"'
    'pass|app/AppDelegate.cpp|#include "common/TRVNUserData.h"'
    'pass|app/AppDelegate.cpp|#include "orders/TRVNOrder.h"'
    'fail|app/AppDelegate.cpp|#include "platform/desktop/DesktopHost.h"'
    'fail|app/AppDelegate.cpp|#include "platform/testing/TestWorld.h"'
    'pass|app/main.cpp|#include "platform/desktop/DesktopHost.h"'
    # the stand-in server: the platform's core only
    'fail|sandbox/Actions.cpp|#include "common/TRVNNames.h"'
    'fail|sandbox/Actions.cpp|#include "../platform/ui/View.h"'
    'pass|sandbox/Actions.cpp|#include "platform/core/JsonReader.h"'
    'pass|sandbox/Server.cpp|#include "sandbox/Actions.h"'
    # outside the tree's folders, and outside the tree
    'pass|platform/core/Log.cpp|#include <nlohmann/json.hpp>'
    'pass|platform/core/Log.cpp|#include "../../../usr/include/stdio.h"'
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
