#!/usr/bin/env bash
# Builds the page: installs what is missing, builds with the web preset into
# a folder of static files, build/web/site, packs the folder into a .zip for
# any static web host, and prints the folder's index.html as its last line.
# Usage: scripts/build-web.sh
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

bash scripts/install-deps.sh web
cmake --preset web >/dev/null
# The page alone: the tests' own inputs are built by a whole build.
cmake --build --preset web --target coincidenze_site

site="$root/build/web/site"
archive="$root/build/web/coincidenze-web.zip"
rm -f "$archive"
(cd "$site" && cmake -E tar cf "$archive" --format=zip -- *)
echo "Archive for a static web host: $archive"
echo "$site/index.html"
