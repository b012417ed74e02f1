#!/usr/bin/env bash
# Builds the Debian package the way Debian does, with dpkg-buildpackage from
# debian/ (the test suite runs during the build), and prints the path of the
# .deb as its only line on standard output; the build's log goes to standard
# error.
#
# dpkg-buildpackage writes the package into the folder above the tree it
# builds. So that the package lands inside this checkout rather than beside
# it, the tree is copied to build/deb/coincidenze-VERSION and built there: the
# package is build/deb/coincidenze_VERSION_ARCH.deb. A copy also keeps the
# build's own files out of the checkout, and starts from a clean tree every
# time.
set -euo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

bash scripts/install-deps.sh package >&2

version="$(dpkg-parsechangelog --show-field Version)"
arch="$(dpkg-architecture --query DEB_HOST_ARCH)"
out="$root/build/deb"
tree="$out/coincidenze-$version"
rm -rf "$out"
mkdir -p "$tree"

# The files of the project: those git tracks or would track (so local edits
# are built, and build folders and ignored files stay out); without git, the
# whole tree less its build folder.
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            # A tracked file deleted in the work tree is left out, as it would be from a commit.
            [[ -e "$file" || -L "$file" ]] && printf '%s\0' "$file"
        done |
        tar --create --null --files-from=- --file=- | tar --extract --file=- --directory="$tree"
else
    tar --create --exclude=./build --exclude=./.git --file=- . |
        tar --extract --file=- --directory="$tree"
fi

(cd "$tree" && dpkg-buildpackage -us -uc -b) >&2

deb="$out/coincidenze_${version}_${arch}.deb"
if [[ ! -f "$deb" ]]; then
    echo "build-deb: dpkg-buildpackage made no $deb" >&2
    exit 1
fi
echo "$deb"
