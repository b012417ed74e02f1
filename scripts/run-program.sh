#!/usr/bin/env bash
# Installs what is missing, configures, builds and opens the window.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh build test
source scripts/lib/program.sh
program_path
exec "$program"
