# For the cross-building toolchains: Debian's header-only libraries that the
# analysis uses (libfast-float-dev, libfmt-dev) are the same for every target,
# but they sit in the build machine's /usr/include, beside glibc's C headers,
# which must never come before the target's own. The root below holds links
# to those libraries' folders only, and find_path looks there as it looks in
# the target's own roots.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_CURRENT_LIST_DIR}/debian-header-only)
