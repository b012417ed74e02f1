#!/usr/bin/env bash
# After a purge: nothing that the package listed (dpkg -L, saved before the
# purge) is left, unless another package owns it, as it may own a shared
# folder such as /usr/share/man/man1. The package itself is gone from dpkg's
# records, configuration files included.
#
# Usage: .ci/check-purged.sh FILE-LIST
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
list="$(caller_path "$1")"

status="$(dpkg-query -W -f='${db:Status-Status}' coincidenze 2>/dev/null || true)"
if [[ -n "$status" && "$status" != not-installed ]]; then
    echo "check-purged: coincidenze is still '$status' for dpkg" >&2
    exit 1
fi
left=()
while IFS= read -r path; do
    [[ -z "$path" || "$path" == /. ]] && continue
    [[ -e "$path" || -L "$path" ]] || continue
    dpkg -S "$path" >/dev/null 2>&1 && continue
    left+=("$path")
done <"$list"
if ((${#left[@]} > 0)); then
    printf 'check-purged: left behind, owned by no package: %s\n' "${left[@]}" >&2
    exit 1
fi
echo "check-purged: none of the $(grep -c . "$list") listed paths is left, other than folders other packages own"
