"""Reads the running program through the accessibility bus (AT-SPI).

    atspi_probe.py announcements FILE
        Appends one line to FILE for every click-cycle announcement the
        program sends (its notification object reported showing), the three
        captions joined by " | ". Writes "ready" to FILE.ready once it
        listens. Runs until killed.
    atspi_probe.py left-edges TEXT...
        Prints, for the window "Form1" and for the first label whose name
        starts with each TEXT, its left edge and width on screen:
        "NAME<TAB>X<TAB>WIDTH".

Run with Debian's python3 (python3-pyatspi), on the session bus whose
accessibility bus the program uses.
"""

import sys

import pyatspi


def find_application(name="coincidenze"):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    names = [app.name for app in desktop if app is not None]
    raise SystemExit(f"atspi_probe: no application {name!r} on the accessibility bus: {names}")


def listen(path):
    out = open(path, "a", buffering=1, encoding="utf-8")

    def on_showing(event):
        if event.detail1 != 1:
            return
        source = event.source
        if source is not None and source.getRole() == pyatspi.ROLE_NOTIFICATION:
            out.write(source.name.replace("\n", " | ") + "\n")

    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    with open(path + ".ready", "w", encoding="utf-8") as ready:
        ready.write("ready\n")
    pyatspi.Registry.start()


def left_edges(texts):
    app = find_application()
    window = next(child for child in app if child.name == "Form1")
    box = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    print(f"Form1\t{box.x}\t{box.width}")
    for text in texts:
        label = pyatspi.findDescendant(
            window,
            lambda node, text=text: node.getRole() == pyatspi.ROLE_LABEL
            and node.name.startswith(text),
        )
        if label is None:
            raise SystemExit(f"atspi_probe: no label starting with {text!r}")
        box = label.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(f"{text}\t{box.x}\t{box.width}")


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "announcements":
        listen(sys.argv[2])
    elif len(sys.argv) >= 3 and sys.argv[1] == "left-edges":
        left_edges(sys.argv[2:])
    else:
        raise SystemExit(__doc__)
