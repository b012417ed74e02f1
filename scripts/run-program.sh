#!/usr/bin/env bash
# Installs what is missing, configures, builds and opens the window.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

bash scripts/install-deps.sh build test
source scripts/lib/program.sh
program_path
exec "$program"
