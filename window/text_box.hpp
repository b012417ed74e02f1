#pragma once

#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>

class QPaintEvent;
class QWidget;

namespace coincidenze {

// The window's text box: a QLineEdit whose accessibility interface is the
// program's own.
//
// Qt 6.4's interface of a line edit hands word and sentence lookups to a
// default that never returns when asked at the end of the text (the AT-SPI
// call GetTextAtOffset(length, WORD_START), which a screen reader makes
// when the user moves by word to the end), freezing the program; and it
// reports every text-attribute run as empty, so a screen reader splitting
// the line by runs drops a character. Qt's own widgets factory answers for
// the class name QLineEdit before any factory the program installs, so the
// box is a class of its own, which only the program's factory knows.
//
// The interface, on QLineEdit's public functions only:
// - the text is the box's display text; offsets count its UTF-16 units;
// - offset -1 stands for the length and -2 for the cursor; any other offset
//   outside 0 ... length finds nothing;
// - the text is split into items: characters (grapheme clusters); words,
//   each a run of word characters or a run of what lies between words;
//   sentences; and one line, which is also the paragraph and the whole text;
// - at an offset is the item that starts there or contains it; at the length
//   it is the last item, save for characters, where it is the empty range at
//   the length; in an empty text it is the empty range at 0;
// - before and after an offset are the items next to the one at it;
// - nothing found is an empty string at -1 ... -1;
// - the text has one attribute run, with no attributes, over all of it;
// - edits go through the box's own editing functions, so they obey its
//   validator and length limit and can be undone;
// - a character's box is where the box draws that character, from Qt's own
//   layout of the display text (below), in screen coordinates; the offset at
//   a point is the start of the character drawn there, -1 where none is.
//
// Where the characters are drawn. QLineEdit lays its display text out in a
// QTextLayout line and draws it shifted by a horizontal scroll that it works
// out anew at each paint from the scroll before, so the place of a character
// depends on the path the cursor took, not only on where it is. The box
// lays the same text out in its own QTextLayout with the same font and
// option (shaping, combining marks, grapheme clusters, full-width forms and
// the direction of each run come out as drawn), reads the last paint's
// scroll back from QLineEdit::cursorRect() and applies the paint's rule to
// it, so a box asked for right after the cursor moved is where the next
// paint draws the character. What this mirrors of Qt's private code is in
// window/qt_private.hpp, items 1 to 5 of the line edit's drawing.
//
// Kept, and how long: the layout of the text (with every character's left
// and right edge) until the display text, the text or the font changes; the
// placement (the scroll and the line's top) until any of the layout, the
// cursor, the text area (size, style, text margins), the alignment or the
// count of paints changes (only a paint moves QLineEdit's scroll, so the box
// counts its paints rather than ask Qt each time). A screen reader asks for the box of every
// character of a range one call at a time, and Qt's own cursorToX takes a
// pass over the whole line (about 0.5 ms on the longest entry), so nothing
// that costs a pass runs per character. Characters of a text in one
// direction get their edges in one pass over short lines of the same text
// (checked against the one-line layout's width); a text with right-to-left
// runs gets each character's edges from the one line when first asked.
//
// Not followed: an input method's preedit text, which QLineEdit draws at the
// cursor without its being in the display text, and side widgets (QLineEdit
// actions), which the box has none of.
//
// The judge of all this is character_boxes_match_the_drawn_text in
// tests/text1_accessible_text_test.cpp: it draws each character alone at
// its box and compares the ink with the box's own drawing, after the cursor
// and the view have moved both ways, under each alignment, echo mode, font
// and width it changes to.
class TextBox final : public QLineEdit {
    Q_OBJECT

  public:
    TextBox(const QString& text, QWidget* parent);
    ~TextBox() override;
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

    // The box of the character (grapheme cluster) holding UTF-16 offset
    // `offset` of the display text, in the box's coordinates, where the next
    // paint draws it (out of view when scrolled away); empty outside 0 ...
    // length - 1.
    [[nodiscard]] QRect character_box(int offset) const;

    // The start of the character drawn at `point`, in the box's coordinates,
    // or -1 where the text area shows none.
    [[nodiscard]] int offset_at(QPoint point) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Layout;
    struct Placement;

    [[nodiscard]] const Layout& layout() const;
    [[nodiscard]] const Placement& placement() const;
    [[nodiscard]] QRect text_area() const;

    mutable std::unique_ptr<Layout> m_layout;
    mutable std::unique_ptr<Placement> m_placement;
    unsigned long m_paints = 0;
};

}  // namespace coincidenze
