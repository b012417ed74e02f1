#!/usr/bin/env bash
# Installs what is missing, configures, builds (warnings are errors) and runs
# every test. Usage: scripts/run-tests.sh [preset]   (default: default; asan
# runs the same tests under the address and undefined-behaviour sanitizers,
# release builds them optimised, as the benchmarks are built)
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
preset="${1:-default}"

bash scripts/install-deps.sh build test
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset" --output-on-failure
