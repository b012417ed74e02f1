#pragma once

#include <QLineEdit>
#include <QString>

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
//   validator and length limit and can be undone.
class TextBox final : public QLineEdit {
    Q_OBJECT

  public:
    TextBox(const QString& text, QWidget* parent);
};

}  // namespace coincidenze
