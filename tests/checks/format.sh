#!/bin/bash
# Every C++ file of the project as clang-format writes it (.clang-format at the root); build
# folders and the git store are not the project's. Exits 77 (skipped) without clang-format.
# Usage: format.sh SOURCE_DIR
set -u
root=${1:?usage: format.sh SOURCE_DIR}
command -v clang-format >/dev/null || { echo "format: clang-format is not installed; skipped"; exit 77; }
cd "$root" || exit 2
# A folder holding a CMakeCache.txt is a build folder, wherever it sits.
mapfile -d '' files < <(find . \( -name .git -o -type d -exec test -e '{}/CMakeCache.txt' \; \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
clang-format --dry-run -Werror "${files[@]}"
