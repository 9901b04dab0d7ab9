#!/bin/bash
# Fails, naming each offending line, when an include points against the layers (docs/style.md):
#   platform/core <- ui <- render, net <- device <- testing, desktop
#   platform (core to device) <- common <- orders, settings <- app;  sandbox on platform/core only.
# Each include is resolved as the compiler finds it ("../ui/View.h" from platform/core is
# platform/ui/View.h) before it is matched. Usage: layers.sh SOURCE_DIR
set -u
root=${1:?usage: layers.sh SOURCE_DIR}
cd "$root" || exit 2

platform='platform/core platform/ui platform/render platform/net platform/device'
# folder or file | the folders and files it may include. The longest match of a file's path
# is its rule. Net sees of the ui layer only the picture it decodes into, never a view.
rules=(
    'platform/core|platform/core'
    'platform/ui|platform/core platform/ui'
    'platform/render|platform/core platform/ui platform/render'
    'platform/net|platform/core platform/ui/Image.h platform/net'
    "platform/device|$platform"
    "platform/testing|$platform platform/testing"
    "platform/desktop|$platform platform/desktop"
    "common|$platform common"
    "orders|$platform common orders"
    "settings|$platform common settings"
    "app|$platform common orders settings app"
    "app/main.cpp|$platform common orders settings app platform/desktop"
    'sandbox|platform/core sandbox'
)
# Folders of the tree outside the layers: nothing layered may include them.
others='tests bench fuzz tools resources'

folders=()
for rule in "${rules[@]}"; do
    folder=${rule%%|*}
    [ -d "$folder" ] && folders+=("$folder")
done
[ ${#folders[@]} -gt 0 ] || exit 0

grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${folders[@]}" |
    awk -v rulesText="$(printf '%s\n' "${rules[@]}")" -v others="$others" '
    function normal(path,    n, parts, out, i, k) {
        n = split(path, parts, "/")
        k = 0
        for (i = 1; i <= n; i++) {
            if (parts[i] == "" || parts[i] == ".") continue
            if (parts[i] == "..") {
                if (k == 0) return ""        # above the tree: not ours
                k--
                continue
            }
            out[++k] = parts[i]
        }
        path = ""
        for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
        return path
    }
    function exists(path,    line, r) {
        r = (getline line < path)
        close(path)
        return r >= 0
    }
    # The longest rule key that is the path or a folder above it; "" for none.
    function ruleOf(path,    key, best) {
        best = ""
        for (key in allowed)
            if ((path == key || index(path, key "/") == 1) && length(key) > length(best)) best = key
        return best
    }
    function under(path, list,    n, items, i) {
        n = split(list, items, " ")
        for (i = 1; i <= n; i++)
            if (path == items[i] || index(path, items[i] "/") == 1) return 1
        return 0
    }
    BEGIN {
        n = split(rulesText, lines, "\n")
        for (i = 1; i <= n; i++) {
            if (lines[i] == "") continue
            bar = index(lines[i], "|")
            allowed[substr(lines[i], 1, bar - 1)] = substr(lines[i], bar + 1)
        }
        status = 0
    }
    {
        # file:line:text, where the text holds the include.
        first = index($0, ":")
        file = substr($0, 1, first - 1)
        rest = substr($0, first + 1)
        second = index(rest, ":")
        lineNo = substr(rest, 1, second - 1)
        text = substr(rest, second + 1)
        if (!match(text, /include[ \t]*[<"][^>"]*[>"]/)) next
        spec = substr(text, RSTART, RLENGTH)
        sub(/^include[ \t]*/, "", spec)
        quoted = substr(spec, 1, 1) == "\""
        name = substr(spec, 2, length(spec) - 2)

        dir = file
        sub(/\/[^\/]*$/, "", dir)
        if (quoted && (name ~ /^\.\.?\// || exists(dir "/" name)))
            target = normal(dir "/" name)    # the including file s folder comes first
        else
            target = normal(name)
        if (target == "") next

        key = ruleOf(target)
        if (key == "" && !under(target, others)) next    # a system or library header
        own = ruleOf(file)
        if (under(target, allowed[own])) next
        print file ":" lineNo ": " target " is not among what " own " may include (" allowed[own] ")"
        status = 1
    }
    END { exit status }'
status=$?
[ $status -eq 0 ] || echo "layers: the includes above point against the layers (see docs/style.md)" >&2
exit $status
