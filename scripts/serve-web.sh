#!/usr/bin/env bash
# Builds the page if needed and serves it on http://127.0.0.1:8000/ as a
# well-set static host does (scripts/lib/serve_site.py: the hashed files
# kept for good, the rest revalidated, gzip), until stopped with Ctrl+C.
# Usage: scripts/serve-web.sh [port]
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
port="${1:-8000}"

index="$(bash scripts/build-web.sh | tail -n 1)"
site="$(dirname "$index")"
echo "The page: http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 scripts/lib/serve_site.py "$site" "$port"
