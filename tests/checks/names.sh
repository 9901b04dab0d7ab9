#!/bin/bash
# Fails, naming each line, where code or a test spells one of the system's own strings (notice
# names and their "type" values, user-defaults keys and the keys inside "KPush", the garment archive, action paths) instead of taking it from
# common/TRVNNames.h. Comment lines may name them. Usage: names.sh SOURCE_DIR
set -u
root=${1:?usage: names.sh SOURCE_DIR}
cd "$root" || exit 2
folders=()
for folder in app common orders settings tests bench fuzz; do
    [ -d "$folder" ] && folders+=("$folder")
done
names='"(TRVN(GrabSingle|Order|LifeOrder|My)ViewController|ViewControllerWillChange|refreshIsWork|kLoginInformation|kLogin|KPush|HOST_SET|devToken|kThelatitudeAndLongitude|requestSuccess|boolIsWork|CustomServiceViewController\.text)"|Livemanager'
objects='\{"(type|name)", "(刷新|请求超时|刷新状态|接单成功|注销)"\}'
# The keys inside "KPush" are the app's; the platform's own suites use such words as sample keys.
push_keys='"(video|vibration|startTime|endTime)"'
app_folders=()
for folder in app common orders settings tests/app tests/common tests/orders tests/settings tests/shared bench/app; do
    [ -d "$folder" ] && app_folders+=("$folder")
done
found=$({
    grep -rnE --include='*.cpp' --include='*.h' "$names|$objects" "${folders[@]}"
    grep -rnE --include='*.cpp' --include='*.h' "$push_keys" "${app_folders[@]}"
} | sort -u | grep -v '^common/TRVNNames\.h:' | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//')
if [ -n "$found" ]; then
    echo "$found"
    echo "names: $(echo "$found" | wc -l) literal(s) above belong in common/TRVNNames.h" >&2
    exit 1
fi
echo "names: no literal of the header's names outside it"
