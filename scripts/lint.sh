#!/usr/bin/env bash
# Formatting and static checks over every language of the tree: clang-format
# and clang-tidy (C++), shellcheck (shell), pyflakes (Python) and ESLint with
# its recommended rules (the page's JavaScript); exits non-zero on any
# finding. Configures and builds the default preset for its compile commands,
# and configures the fuzz and web presets for theirs.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

bash scripts/install-deps.sh build test lint fuzz web
mapfile -t sources < <(git ls-files '*.cpp' '*.hpp')
echo "lint: clang-format on ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

mapfile -t shell_scripts < <(git ls-files '*.sh' .ci/run debian/tests/window debian/tests/no-display)
echo "lint: shellcheck on ${#shell_scripts[@]} scripts"
# -x follows the files the scripts source, named from the repository root.
shellcheck -x "${shell_scripts[@]}"

mapfile -t python_files < <(git ls-files '*.py')
echo "lint: pyflakes on ${#python_files[@]} Python files"
pyflakes3 "${python_files[@]}"

# ESLint as scripts/eslint/package-lock.json pins it, installed beside its
# configuration (node_modules is ignored by git).
command -v npm >/dev/null || bash scripts/install-deps.sh npm
eslint_dir=scripts/eslint
if ! cmp -s "$eslint_dir/package-lock.json" "$eslint_dir/node_modules/installed-lock.json"; then
    npm ci --prefix "$eslint_dir" --ignore-scripts --no-audit --no-fund --silent
    cp "$eslint_dir/package-lock.json" "$eslint_dir/node_modules/installed-lock.json"
fi
# The worker's template is JavaScript once its placeholders are filled:
# lists and tables empty, the rest (inside strings) with a word.
mkdir -p build/lint
sed -e 's/\[@[A-Z_]*@\]/[]/g' -e 's/{@[A-Z_]*@}/{}/g' -e 's/@[A-Z_]*@/placeholder/g' \
    web/sw.js.in >build/lint/sw.js
mapfile -t scripts < <(git ls-files '*.js' '*.mjs')
echo "lint: ESLint on ${#scripts[@]} scripts and the worker's template"
"$eslint_dir/node_modules/.bin/eslint" --max-warnings 0 --config "$eslint_dir/eslint.config.mjs" \
    "${scripts[@]}" build/lint/sw.js

[[ -f build/default/compile_commands.json ]] || cmake --preset default >/dev/null
# Generated Qt sources must exist before clang-tidy reads the includes.
cmake --build --preset default >/dev/null
mapfile -t units < <(git ls-files 'analysis/*.cpp' 'layout/*.cpp' 'window/*.cpp' 'tests/*.cpp' 'bench/*.cpp')
tidy() {
    local database=$1
    shift
    echo "lint: clang-tidy on $# translation units ($database)"
    run-clang-tidy -quiet -p "$database" "${@/#/$root/}" >"$database/clang-tidy.log" 2>&1 || {
        grep -E 'warning:|error:' -A3 "$database/clang-tidy.log" | sed -n 1,80p
        echo "lint: clang-tidy found problems (full log: $database/clang-tidy.log)" >&2
        exit 1
    }
}
tidy build/default "${units[@]}"

# The fuzzer is built by clang in the fuzz preset only; configuring it is
# enough, as it includes no generated header.
cmake --preset fuzz >/dev/null
mapfile -t units < <(git ls-files 'fuzz/*.cpp')
tidy build/fuzz "${units[@]}"

# The page is compiled by em++, which hands clang emscripten's target,
# sysroot and defines of its own: the web preset's compile commands with
# those flags, as `em++ --cflags`
# prints them, in clang's place. Only the back end's -mllvm options are left
# out, which clang-tidy, having no back end, refuses.
cmake --preset web -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
mkdir -p build/lint/web
# Apart, so that a failing em++ stops the lint instead of handing on its
# error text as flags.
em_cflags="$(em++ --cflags)"
/usr/bin/python3 - "$em_cflags" <<'PYTHON'
import json
import shlex
import sys

flags, kept = shlex.split(sys.argv[1]), []
while flags:
    flag = flags.pop(0)
    if flag == "-mllvm":
        flags.pop(0)
    else:
        kept.append(flag)
with open("build/web/compile_commands.json", encoding="utf-8") as database:
    commands = json.load(database)
for command in commands:
    arguments = shlex.split(command.pop("command"))
    command["arguments"] = ["clang++", *kept, *arguments[1:]]
with open("build/lint/web/compile_commands.json", "w", encoding="utf-8") as database:
    json.dump(commands, database, indent=1)
PYTHON
mapfile -t units < <(git ls-files 'web/*.cpp')
tidy build/lint/web "${units[@]}"
echo "lint: clean"
