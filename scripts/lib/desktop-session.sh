# shellcheck shell=bash
# Sourced by the checks that act on a real X display and listen on the
# accessibility bus, from the repository root:
#
#   source scripts/lib/desktop-session.sh
#   desktop_session_start
#
# Starts a private session (private-session.sh: folders, D-Bus, $work and
# the clean-up on exit), Xvfb with openbox at 1280x1024 (xvfb-session.sh) and
# an accessibility bus (atspi-session.sh), in that order: each needs the one
# before.
desktop_session_start() {
    # shellcheck source=scripts/lib/private-session.sh
    source scripts/lib/private-session.sh
    private_session_start
    # shellcheck source=scripts/lib/xvfb-session.sh
    source scripts/lib/xvfb-session.sh
    xvfb_session_start 1280x1024x24
    # shellcheck source=scripts/lib/atspi-session.sh
    source scripts/lib/atspi-session.sh
    atspi_session_start "$work"
}
