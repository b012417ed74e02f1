#!/usr/bin/env bash
# Regenerates docs/page-phone.png: the built page as a phone shows it
# (headless Chromium emulating a 360 x 640 touch screen at 2x, so a
# 720 x 1280 picture), after a tap on a blank point in manual mode with 255
# typed. The page is served as scripts/serve-web.sh serves it.
#
# Usage: scripts/screenshot-page.sh [--output FILE] [SITE]
#   --output FILE  write the picture there instead (its folder must exist)
#   SITE           the built page's folder; by default build/web/site,
#                  built afresh by scripts/build-web.sh
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

usage="usage: $0 [--output FILE] [SITE]"
output="$root/docs/page-phone.png"
while [[ $# -gt 0 ]]; do
    case "$1" in
        --output)
            [[ $# -ge 2 ]] || { echo "$usage" >&2; exit 2; }
            # Relative to where the script was started, not to the repository.
            output="$(caller_path "$2")"
            shift 2
            ;;
        -*) echo "$usage" >&2; exit 2 ;;
        *) break ;;
    esac
done

bash scripts/install-deps.sh browser
if [[ $# -ge 1 ]]; then
    site="$(caller_path "$1")"
else
    site="$(dirname "$(bash scripts/build-web.sh | tail -n 1)")"
fi
[[ -f "$site/index.html" ]] || { echo "screenshot-page: no index.html in $site" >&2; exit 1; }

port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 scripts/lib/serve_site.py "$site" "$port" >/dev/null 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true' EXIT
serving() {
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null
}
wait_until --while "$server_pid" 30 serving || { echo "screenshot-page: the server did not start" >&2; exit 1; }

/usr/bin/python3 scripts/lib/page_phone_shot.py "http://127.0.0.1:$port/" "$output"
echo "wrote $output"
