#!/bin/bash
# Fails, naming each offending line, when an include crosses a layer the wrong way:
# platform/core reaches another platform folder, the platform reaches the app, or a screen's
# folder (common/, orders/, settings/) reaches app/. Usage: layers.sh SOURCE_DIR
set -u
root=${1:?usage: layers.sh SOURCE_DIR}
cd "$root" || exit 2

# folder whose files are checked | includes they may not have
rules=(
    'platform/core|#include[[:space:]]*[<"](\.\./)*platform/(ui|render|net|device|testing|desktop)/'
    'platform|#include[[:space:]]*[<"](\.\./)*(app|common|orders|settings)/'
    'common|#include[[:space:]]*[<"](\.\./)*app/'
    'orders|#include[[:space:]]*[<"](\.\./)*app/'
    'settings|#include[[:space:]]*[<"](\.\./)*app/'
)

status=0
for rule in "${rules[@]}"; do
    folder=${rule%%|*}
    pattern=${rule#*|}
    [ -d "$folder" ] || continue
    if grep -rnE --include='*.h' --include='*.cpp' "$pattern" "$folder"; then
        status=1
    fi
done
[ $status -eq 0 ] || echo "layers: the includes above point against the layers (see docs/style.md)" >&2
exit $status
