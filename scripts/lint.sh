#!/usr/bin/env bash
# Formatting and static checks over our own sources and scripts; exits
# non-zero on any finding. Needs a configured default build for its compile commands.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

bash scripts/install-deps.sh build test lint
mapfile -t sources < <(git ls-files '*.cpp' '*.hpp')
echo "lint: clang-format on ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

mapfile -t shell_scripts < <(git ls-files '*.sh' .ci/run debian/tests/window debian/tests/no-display)
echo "lint: shellcheck on ${#shell_scripts[@]} scripts"
# -x follows the files the scripts source, named from the repository root.
shellcheck -x "${shell_scripts[@]}"

[[ -f build/default/compile_commands.json ]] || cmake --preset default >/dev/null
# Generated Qt sources must exist before clang-tidy reads the includes.
cmake --build --preset default >/dev/null
mapfile -t units < <(git ls-files 'analysis/*.cpp' 'layout/*.cpp' 'window/*.cpp' 'tests/*.cpp' 'bench/*.cpp')
echo "lint: clang-tidy on ${#units[@]} translation units"
run-clang-tidy -quiet -p build/default "${units[@]/#/$root/}" >build/default/clang-tidy.log 2>&1 || {
    grep -E 'warning:|error:' -A3 build/default/clang-tidy.log | sed -n 1,80p
    echo "lint: clang-tidy found problems (full log: build/default/clang-tidy.log)" >&2
    exit 1
}
echo "lint: clean"
