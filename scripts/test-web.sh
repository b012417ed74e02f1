#!/usr/bin/env bash
# The page's tests: installs what is missing, builds the web preset
# (warnings are errors) and runs its tests: the analysis under node, then
# the page in Chromium, Firefox ESR and WebKitGTK (label browser; one
# engine's alone with -L chromium, -L firefox or -L webkit).
# Usage: scripts/test-web.sh [ctest arguments...]
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

bash scripts/install-deps.sh web browser
command -v npm >/dev/null || bash scripts/install-deps.sh npm
cmake --preset web
cmake --build --preset web -j2
ctest --preset web --output-on-failure "$@"
