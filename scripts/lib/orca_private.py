"""Starts Orca as its own launcher (/usr/bin/orca) does, with its arguments,
but as a private instance that leaves every other Orca alone.

    python3 orca_private.py -u SETTINGS_DIR --debug-file FILE

Orca's launcher looks for every other process named "orca" of the same user
on the machine: with --replace it kills them, without it it refuses to
start. A check must do neither to a developer's own screen reader, nor to a
second check running beside it, and needs neither, since each check's Orca
has its own D-Bus session, accessibility bus, X display, speech-dispatcher
and settings folder. So this skips that look, and names the process
"orca-private", which the launchers of other Orcas do not look for.

The debug log is opened line-buffered, so it is readable up to the moment a
check fails, and complete when Orca is stopped.
"""

import functools
import importlib.machinery
import importlib.util
import sys

LAUNCHER = "/usr/bin/orca"
PROCESS_NAME = "orca-private"

loader = importlib.machinery.SourceFileLoader("orca_launcher", LAUNCHER)
module_description = importlib.util.spec_from_loader("orca_launcher", loader)
launcher = importlib.util.module_from_spec(module_description)
loader.exec_module(launcher)

# The launcher's parts this replaces; another Orca version may name them
# otherwise, and then this fails rather than kill or refuse anything.
for name in ("otherOrcas", "setProcessName", "main"):
    if not callable(getattr(launcher, name, None)):
        raise SystemExit(f"orca_private: {LAUNCHER} has no {name}(); another Orca version?")

set_process_name = launcher.setProcessName
launcher.otherOrcas = lambda: []
launcher.setProcessName = lambda _name: set_process_name(PROCESS_NAME)
# The launcher opens the debug log with the built-in open.
launcher.open = functools.partial(open, buffering=1)

sys.argv[0] = LAUNCHER
sys.exit(launcher.main())
