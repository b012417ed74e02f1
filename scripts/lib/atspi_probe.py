"""Reads the running program through the accessibility bus (AT-SPI).

    atspi_probe.py announcements FILE
        Appends one line to FILE for every click-cycle announcement the
        program sends (its notification object reported showing), the three
        captions joined by " | ". Writes "ready" to FILE.ready once it
        listens. Runs until killed.
    atspi_probe.py text-lookups
        Finds the text box "Y (manuale)" and asks for its text, then for the
        item before, at and after every offset from 0 to the length, at
        every AT-SPI boundary, each call bounded by a five-second timeout.
        Prints the text and how many calls were answered; exits non-zero on
        the first call that fails or times out (a program that never returns
        from one).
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


def text_lookups():
    # A call the program never answers fails after this long instead of
    # waiting for D-Bus's own 25 s.
    pyatspi.setTimeout(5000, 15000)
    app = find_application()
    box = pyatspi.findDescendant(
        app,
        lambda node: node.getRole() == pyatspi.ROLE_TEXT and node.name == "Y (manuale)",
    )
    if box is None:
        raise SystemExit("atspi_probe: no text box named 'Y (manuale)'")
    text = box.queryText()
    length = text.characterCount
    whole = text.getText(0, -1)
    print(f"text\t{whole!r}\t{length}")
    boundaries = [
        pyatspi.TEXT_BOUNDARY_CHAR,
        pyatspi.TEXT_BOUNDARY_WORD_START,
        pyatspi.TEXT_BOUNDARY_WORD_END,
        pyatspi.TEXT_BOUNDARY_SENTENCE_START,
        pyatspi.TEXT_BOUNDARY_SENTENCE_END,
        pyatspi.TEXT_BOUNDARY_LINE_START,
        pyatspi.TEXT_BOUNDARY_LINE_END,
    ]
    calls = 0
    for offset in range(length + 1):
        for boundary in boundaries:
            for name in ("getTextBeforeOffset", "getTextAtOffset", "getTextAfterOffset"):
                try:
                    getattr(text, name)(offset, boundary)
                except Exception as error:  # a timeout, or the program gone
                    raise SystemExit(f"atspi_probe: {name}({offset}, {boundary}) failed: {error}")
                calls += 1
        start_end = text.getAttributeRun(offset, False)[1:]
        if offset < length and not (start_end[0] <= offset < start_end[1]):
            raise SystemExit(f"atspi_probe: attribute run {start_end} does not hold {offset}")
        calls += 1
    print(f"answered\t{calls}")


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
    elif len(sys.argv) == 2 and sys.argv[1] == "text-lookups":
        text_lookups()
    elif len(sys.argv) >= 3 and sys.argv[1] == "left-edges":
        left_edges(sys.argv[2:])
    else:
        raise SystemExit(__doc__)
