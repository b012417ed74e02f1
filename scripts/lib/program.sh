# shellcheck shell=bash
# Sourced by the scripts that start the program:
#
#   source scripts/lib/program.sh
#   program_path "${1:-}"    sets $program
#
# program_path sets `program` to the path it is given or, given none, builds
# the program with the default preset (configuring it first) and points at
# that build. Run it from the repository root.
program_path() {
    program="${1:-}"
    if [[ -z "$program" ]]; then
        cmake --preset default >/dev/null
        cmake --build --preset default --target coincidenze
        program="$PWD/build/default/window/coincidenze"
    fi
}
