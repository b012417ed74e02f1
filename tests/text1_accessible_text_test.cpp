// Text1's accessible text, called as a screen reader calls it: every lookup
// of every boundary type at every offset of a few entries, and around the
// start, middle and end of the longest one, against the independent model;
// the attribute runs, the character boxes, the selection and the edits.
// Qt 6.4's own line edit never returns from some of these calls, so each
// call runs under a watchdog that ends the test program with a failure
// naming the call instead of letting it hang.

#include <QAccessible>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtTest>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/form1_support.hpp"
#include "tests/support/text_items_model.hpp"
#include "tests/support/window_test.hpp"
#include "window/entry_guard.hpp"
#include "window/form1.hpp"

using namespace coincidenze::testing_support;
namespace model = coincidenze::text_items_model;
using model::Item;
using model::Where;

Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

namespace {

// Ends the program, naming the call, when one call runs past the limit. No
// single call comes near it: a lookup in the longest entry takes well under
// a millisecond.
class HangWatchdog {
  public:
    static constexpr std::chrono::seconds limit{20};

    HangWatchdog() : m_thread([this] { watch(); }) {}
    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;
    ~HangWatchdog() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    // Calls `call` with the watchdog armed, `what` naming it.
    template <class Call>
    auto operator()(const QString& what, Call&& call) {
        {
            const std::lock_guard lock(m_mutex);
            m_what = what.toStdString();
            ++m_generation;
            m_armed = true;
        }
        m_changed.notify_all();
        auto result = call();
        {
            const std::lock_guard lock(m_mutex);
            m_armed = false;
        }
        return result;
    }

  private:
    void watch() {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            m_changed.wait(lock, [this] { return m_stopping || m_armed; });
            if (m_stopping) {
                return;
            }
            const unsigned long generation = m_generation;
            const bool finished = m_changed.wait_for(
                lock, limit, [&] { return m_stopping || !m_armed || m_generation != generation; });
            if (!finished) {
                std::fprintf(stderr, "FAIL!  %s did not return within %lld s\n", m_what.c_str(),
                             static_cast<long long>(limit.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_what;
    unsigned long m_generation = 0;
    bool m_armed = false;
    bool m_stopping = false;
    std::thread m_thread;
};

// The longest entry Text1 takes: "65535 " over and over, cut to the limit.
[[nodiscard]] QString longest_entry() {
    QString text;
    while (text.size() < coincidenze::entry_length_limit) {
        text += QStringLiteral("65535 ");
    }
    text.truncate(coincidenze::entry_length_limit);
    return text;
}

[[nodiscard]] const char* boundary_name(QAccessible::TextBoundaryType type) {
    switch (type) {
        case QAccessible::CharBoundary:
            return "character";
        case QAccessible::WordBoundary:
            return "word";
        case QAccessible::SentenceBoundary:
            return "sentence";
        case QAccessible::ParagraphBoundary:
            return "paragraph";
        case QAccessible::LineBoundary:
            return "line";
        case QAccessible::NoBoundary:
            return "whole text";
    }
    return "?";
}

constexpr std::array boundaries{QAccessible::CharBoundary,     QAccessible::WordBoundary,
                                QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                                QAccessible::LineBoundary,     QAccessible::NoBoundary};

[[nodiscard]] const char* where_name(Where where) {
    return where == Where::Before ? "before" : where == Where::At ? "at" : "after";
}

[[nodiscard]] QString shown(const QString& text) {
    return text.size() > 12 ? QStringLiteral("the %1-character entry").arg(text.size())
                            : QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

class Text1AccessibleTextTest : public WindowTest {
    Q_OBJECT

  private slots:
    void lookups_at_every_offset_data();
    void lookups_at_every_offset();
    void attribute_runs_cover_the_text_data();
    void attribute_runs_cover_the_text();
    void character_boxes_match_the_drawn_text_data();
    void character_boxes_match_the_drawn_text();
    void selection_and_cursor_data();
    void selection_and_cursor();
    void edits_go_through_the_box_data();
    void edits_go_through_the_box();
    void assistive_edit_past_the_limit_is_refused();
    void only_the_text_box_has_a_text_interface();

  private:
    [[nodiscard]] QLineEdit* text1() const { return find<QLineEdit>(u"Text1"); }
    [[nodiscard]] QAccessibleTextInterface* text_interface() const {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(text1());
        return iface != nullptr ? iface->textInterface() : nullptr;
    }
    [[nodiscard]] QAccessibleEditableTextInterface* editable_interface() const {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(text1());
        return iface != nullptr ? iface->editableTextInterface() : nullptr;
    }
    // A point left of and above the box.
    [[nodiscard]] QPoint global_outside() const {
        return text1()->mapToGlobal(QPoint(0, 0)) - QPoint(5, 5);
    }
    // Puts `text` in Text1 as a paste would.
    // Then the cursor goes to the start, which ends Qt's undo step as a
    // user's cursor move would.
    void enter(const QString& text) const {
        text1()->setFocus();
        text1()->selectAll();
        text1()->insert(text);
        text1()->setCursorPosition(0);
    }

    HangWatchdog m_watchdog;
};

void Text1AccessibleTextTest::lookups_at_every_offset_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
    QTest::addColumn<QList<int>>("offsets");

    const QString longest = longest_entry();
    const auto length = static_cast<int>(longest.size());
    QList<int> around_long;
    for (const int centre : {0, length / 2, length}) {
        for (int offset = centre - 8; offset <= centre + 8; ++offset) {
            around_long << offset;
        }
    }
    for (const QAccessible::TextBoundaryType boundary : boundaries) {
        for (const QString& text :
             {QString(), QStringLiteral("7"), QStringLiteral("255 12"), QStringLiteral("65536"),
              QStringLiteral("  12  "), QStringLiteral("1.000"), QStringLiteral("2,5"),
              QStringLiteral("-1"), QStringLiteral("3 -1,5 2."), QString::fromUtf8("1\u0301"),
              QString::fromUtf8("1\u0301\u0302 2"), QString::fromUtf8("\uff11\uff12\uff13"),
              QString::fromUtf8("\uff11.\uff10 \uff12")}) {
            QList<int> every;
            for (int offset = -3; offset <= text.size() + 1; ++offset) {
                every << offset;
            }
            QTest::addRow("%s, %s", boundary_name(boundary), qPrintable(shown(text)))
                << text << boundary << every;
        }
        QTest::addRow("%s, longest entry, start, middle and end", boundary_name(boundary))
            << longest << boundary << around_long;
    }
}

// Before, at and after every offset, given as itself, as -1 (the length)
// where it is the length, and as -2 (the cursor) with the cursor put there.
void Text1AccessibleTextTest::lookups_at_every_offset() {
    QFETCH(QString, text);
    QFETCH(QAccessible::TextBoundaryType, boundary);
    QFETCH(QList<int>, offsets);

    enter(text);
    QAccessibleTextInterface* iface = text_interface();
    QVERIFY(iface != nullptr);
    const auto length = static_cast<int>(text.size());
    QCOMPARE(iface->characterCount(), length);

    for (const int offset : offsets) {
        // -1 and -2 are no offsets of their own but the length and the
        // cursor, asked for below where they stand for the offset.
        if (offset == -1 || offset == -2) {
            continue;
        }
        std::vector<int> ways{offset};
        if (offset == length) {
            ways.push_back(-1);
        }
        if (offset >= 0 && offset <= length) {
            text1()->setCursorPosition(offset);
            ways.push_back(-2);
        }
        for (const Where where : {Where::Before, Where::At, Where::After}) {
            const Item expected = model::item(text, boundary, offset, where);
            for (const int asked : ways) {
                const QString call = QStringLiteral("text %1 offset %2 (%3), %4, on %5")
                                         .arg(QLatin1String(where_name(where)))
                                         .arg(asked)
                                         .arg(offset)
                                         .arg(QLatin1String(boundary_name(boundary)), shown(text));
                Item got;
                got.text = m_watchdog(call, [&] {
                    switch (where) {
                        case Where::Before:
                            return iface->textBeforeOffset(asked, boundary, &got.start, &got.end);
                        case Where::At:
                            return iface->textAtOffset(asked, boundary, &got.start, &got.end);
                        case Where::After:
                            return iface->textAfterOffset(asked, boundary, &got.start, &got.end);
                    }
                    return QString();
                });
                QVERIFY2(got == expected,
                         qPrintable(QStringLiteral("%1: got \"%2\" %3..%4, expected \"%5\" %6..%7")
                                        .arg(call, got.text.left(20))
                                        .arg(got.start)
                                        .arg(got.end)
                                        .arg(expected.text.left(20))
                                        .arg(expected.start)
                                        .arg(expected.end)));
            }
        }
    }
}

void Text1AccessibleTextTest::attribute_runs_cover_the_text_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("one digit") << QStringLiteral("7");
    QTest::newRow("refused entry 65536") << QStringLiteral("65536");
    QTest::newRow("two numbers") << QStringLiteral("255 12");
    QTest::newRow("longest entry") << longest_entry();
}

// A screen reader walks the runs from 0 to split the line it speaks: each
// run it gets must be non-empty and the walk must reach the end of the text,
// or the last character goes unspoken.
void Text1AccessibleTextTest::attribute_runs_cover_the_text() {
    QFETCH(QString, text);
    enter(text);
    QAccessibleTextInterface* iface = text_interface();
    const auto length = static_cast<int>(text.size());

    QStringList spoken;
    int offset = 0;
    while (offset < length) {
        int start = -1;
        int end = -1;
        m_watchdog(QStringLiteral("attributes(%1)").arg(offset),
                   [&] { return iface->attributes(offset, &start, &end); });
        QVERIFY2(start <= offset && offset < end && end <= length,
                 qPrintable(QStringLiteral("run %1..%2 at %3").arg(start).arg(end).arg(offset)));
        spoken << iface->text(offset, end);
        offset = end;
    }
    QCOMPARE(spoken.join(QString()), text);

    int start = -1;
    int end = -1;
    iface->attributes(length, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, length);
    for (const int outside : {-3, length + 1}) {
        iface->attributes(outside, &start, &end);
        QCOMPARE(start, -1);
        QCOMPARE(end, -1);
    }
}

void Text1AccessibleTextTest::character_boxes_match_the_drawn_text_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("whole_pixels");

    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const QStringList there_and_back{QStringLiteral("End"), QStringLiteral("Home"),
                                     QStringLiteral("middle")};
    QTest::newRow("longest entry: to the end, home, the middle, the end, back, a deletion")
        << longest_entry() << left
        << (there_and_back + QStringList{QStringLiteral("End"), QStringLiteral("Left"),
                                         QStringLiteral("Left"), QStringLiteral("Delete"),
                                         QStringLiteral("Delete")})
        << true;
    QTest::newRow("longest entry, centred")
        << longest_entry() << int(Qt::AlignCenter) << there_and_back << true;
    QTest::newRow("longest entry, right and bottom")
        << longest_entry() << int(Qt::AlignRight | Qt::AlignBottom) << there_and_back << true;
    QTest::newRow("longest entry, box narrowed, font enlarged, box widened")
        << longest_entry() << int(Qt::AlignLeft | Qt::AlignTop)
        << QStringList{QStringLiteral("End"),    QStringLiteral("width 90"),
                       QStringLiteral("Home"),   QStringLiteral("font 15"),
                       QStringLiteral("middle"), QStringLiteral("width 400"),
                       QStringLiteral("End")}
        << true;
    QTest::newRow("longest entry, hidden as a password")
        << longest_entry() << left << (QStringList{QStringLiteral("password")} + there_and_back)
        << true;
    for (const QString& entry :
         {QStringLiteral("1.000"), QStringLiteral("2,5"), QStringLiteral("-1"),
          QString::fromUtf8("1\u0301 2\u0301"), QString::fromUtf8("\uff11\uff12\uff13"),
          QString::fromUtf8("12 \u05d0\u05d1 34")}) {
        QTest::addRow("\"%s\"", qPrintable(entry)) << entry << left << there_and_back << true;
    }
    QTest::newRow("trailing blanks, right aligned")
        << QStringLiteral("12      ") << int(Qt::AlignRight | Qt::AlignVCenter) << there_and_back
        << true;
    QTest::newRow("full-width digits, over and over, centred")
        << QString::fromUtf8("\uff11\uff12\uff13 ").repeated(40) << int(Qt::AlignCenter)
        << there_and_back << true;
    // The font as the program draws it, with advances in fractions of a
    // pixel, where boxes in whole pixels cannot match the ink exactly.
    QTest::newRow("longest entry, fractional advances")
        << longest_entry() << left << (there_and_back + QStringList{QStringLiteral("End")})
        << false;
    QTest::newRow("combining marks and full-width digits, fractional advances")
        << QString::fromUtf8("1\u0301 \uff12\uff13 2,5 ").repeated(8) << left << there_and_back
        << false;
}

// After each step the boxes are asked for at once, before the box paints
// again (as a screen reader asks on hearing the cursor move); then the box
// is drawn, with the cursor hidden. With a font hinted to whole pixels, each
// character is drawn alone into a copy of the box drawn without its text,
// at the left edge of its box: the two must have ink on the same pixels, so
// a box a pixel off, a character split in two or a scroll left behind shows
// as ink where the other has none. With any font, Qt's own
// cursorPositionAt, after the paint, puts the left quarter of each box of
// one UTF-16 unit before its character and the right quarter after it (the
// other way round in a right-to-left run), and the offset at the middle of each box drawn
// whole is that character's.
void Text1AccessibleTextTest::character_boxes_match_the_drawn_text() {
    QFETCH(QString, entry);
    QFETCH(int, alignment);
    QFETCH(QStringList, steps);
    QFETCH(bool, whole_pixels);

    QLineEdit* box = text1();
    box->setAlignment(Qt::Alignment(alignment));
    if (whole_pixels) {
        // A font with the entries' letters, whole-pixel advances and one
        // line height: the package's own. (Wine hands the Windows build a
        // mathematical font for the labels' family, whose Hebrew line stands
        // two pixels lower than its digits' line.)
        QFont font = box->font();
        font.setFamily(QString::fromUtf8(coincidenze::stand_in_label_font_family));
        font.setHintingPreference(QFont::PreferFullHinting);
        box->setFont(font);
    }
    enter(entry);
    QAccessibleTextInterface* iface = text_interface();
    for (const QString& step : steps) {
        if (step == QLatin1String("End") || step == QLatin1String("Home") ||
            step == QLatin1String("Left") || step == QLatin1String("Delete")) {
            const Qt::Key key = step == QLatin1String("End")    ? Qt::Key_End
                                : step == QLatin1String("Home") ? Qt::Key_Home
                                : step == QLatin1String("Left") ? Qt::Key_Left
                                                                : Qt::Key_Delete;
            QTest::keyClick(box, key);
        } else if (step == QLatin1String("middle")) {
            box->setCursorPosition(static_cast<int>(box->text().size() / 2));
        } else if (step == QLatin1String("password")) {
            box->setEchoMode(QLineEdit::Password);
        } else if (step.startsWith(QLatin1String("width "))) {
            box->resize(step.mid(6).toInt(), box->height());
        } else if (step.startsWith(QLatin1String("font "))) {
            QFont font = box->font();
            font.setPointSize(step.mid(5).toInt());
            box->setFont(font);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }

        const QString shown = box->displayText();
        const QPoint global = box->mapToGlobal(QPoint(0, 0));
        std::vector<QRect> boxes;
        boxes.reserve(static_cast<std::size_t>(shown.size()));
        for (int offset = 0; offset < shown.size(); ++offset) {
            boxes.push_back(iface->characterRect(offset).translated(-global));
        }

        // Read-only, the box draws no cursor; with the text in the colour of
        // the background, it draws all but the text.
        box->setReadOnly(true);
        const QImage drawn = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPalette palette = box->palette();
        QPalette unseen = palette;
        unseen.setColor(QPalette::Text, palette.color(QPalette::Base));
        box->setPalette(unseen);
        const QImage blank = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        box->setPalette(palette);
        box->setReadOnly(false);
        QStyleOptionFrame option;
        option.initFrom(box);
        option.lineWidth =
            box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box)
                            : 0;
        option.state |= QStyle::State_Sunken;
        const QRect area = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box) -
                           box->textMargins();
        QImage alone = blank;
        QPainter painter(&alone);
        painter.setClipRect(area);
        painter.setFont(box->font());
        painter.setPen(palette.color(QPalette::Text));
        const qreal ascent = QFontMetricsF(box->font()).ascent();
        QString context =
            QStringLiteral("after %1 (cursor %2)").arg(step).arg(box->cursorPosition());
        std::vector<int> whole_in_view;
        for (int start = 0; start < shown.size();) {
            int end = start + 1;
            while (end < shown.size() && boxes.at(static_cast<std::size_t>(end)) ==
                                             boxes.at(static_cast<std::size_t>(start))) {
                ++end;
            }
            const QRect rect = boxes.at(static_cast<std::size_t>(start));
            QVERIFY2(!rect.isNull(), qPrintable(context));
            if (rect.intersects(area)) {
                painter.drawText(QPointF(rect.left(), rect.top() + ascent),
                                 shown.mid(start, end - start));
            }
            if (area.left() <= rect.left() && rect.right() <= area.right()) {
                whole_in_view.push_back(start);
            }
            start = end;
        }
        painter.end();
        for (int x = area.left(); whole_pixels && x <= area.right(); ++x) {
            for (int y = area.top(); y <= area.bottom(); ++y) {
                const bool ink = drawn.pixel(x, y) != blank.pixel(x, y);
                const bool claimed = alone.pixel(x, y) != blank.pixel(x, y);
                if (ink != claimed) {
                    drawn.save(QDir::temp().filePath(QStringLiteral("text1-drawn.png")));
                    alone.save(QDir::temp().filePath(QStringLiteral("text1-boxes.png")));
                    QFAIL(qPrintable(QStringLiteral("%1: at (%2, %3) the box draws %4 ink, the "
                                                    "boxes put %5 (images in %6)")
                                         .arg(context)
                                         .arg(x)
                                         .arg(y)
                                         .arg(QLatin1String(ink ? "some" : "no"),
                                              QLatin1String(claimed ? "some" : "none"),
                                              QDir::tempPath())));
                }
            }
        }
        QVERIFY2(!whole_in_view.empty(), qPrintable(context));
        for (const int start : whole_in_view) {
            const QRect rect = boxes.at(static_cast<std::size_t>(start));
            QCOMPARE(iface->offsetAtPoint(rect.center() + global), start);
            int end = start + 1;
            while (end < shown.size() && boxes.at(static_cast<std::size_t>(end)) == rect) {
                ++end;
            }
            // Narrower, a quarter in is as near the middle as the edge; and
            // Qt's cursorPositionAt is no judge of a character with a
            // combining mark (it can name the end of the text).
            const int quarter = rect.width() / 4;
            if (rect.width() < 8 || shown.at(start) == u' ' || end > start + 1) {
                continue;
            }
            const int y = rect.center().y();
            const std::set<int> sides{box->cursorPositionAt(QPoint(rect.left() + quarter, y)),
                                      box->cursorPositionAt(QPoint(rect.right() - quarter, y))};
            QVERIFY2((sides == std::set<int>{start, end}),
                     qPrintable(QStringLiteral("%1: character %2 ... %3, box %4 ... %5, Qt "
                                               "puts its sides at %6 and %7")
                                    .arg(context)
                                    .arg(start)
                                    .arg(end)
                                    .arg(rect.left())
                                    .arg(rect.right())
                                    .arg(*sides.begin())
                                    .arg(*sides.rbegin())));
        }
        // The paint just made left the boxes where they were said to be.
        for (int offset = 0; offset < shown.size(); offset += 97) {
            QCOMPARE(iface->characterRect(offset).translated(-global),
                     boxes.at(static_cast<std::size_t>(offset)));
        }
    }
    QCOMPARE(iface->characterRect(static_cast<int>(box->displayText().size())), QRect());
    QCOMPARE(iface->characterRect(-1), QRect());
    QCOMPARE(iface->offsetAtPoint(global_outside()), -1);
}

void Text1AccessibleTextTest::selection_and_cursor_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("cursor");

    QTest::newRow("forwards") << 1 << 4 << "55 " << 4;
    QTest::newRow("backwards, cursor at its start") << 4 << 1 << "55 " << 1;
    QTest::newRow("the whole entry") << 0 << 6 << "255 12" << 6;
    QTest::newRow("past the end, cut to it") << 4 << 40 << "12" << 6;
    QTest::newRow("empty: no selection") << 3 << 3 << "" << 3;
}

void Text1AccessibleTextTest::selection_and_cursor() {
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, selected);
    QFETCH(int, cursor);

    enter(QStringLiteral("255 12"));
    QAccessibleTextInterface* iface = text_interface();
    iface->setSelection(0, start, end);
    QCOMPARE(text1()->selectedText(), selected);
    QCOMPARE(iface->cursorPosition(), cursor);
    QCOMPARE(iface->selectionCount(), selected.isEmpty() ? 0 : 1);
    int from = -1;
    int to = -1;
    iface->selection(0, &from, &to);
    if (!selected.isEmpty()) {
        QCOMPARE(iface->text(from, to), selected);
    }
    iface->removeSelection(0);
    QCOMPARE(iface->selectionCount(), 0);
    QVERIFY(!text1()->hasSelectedText());

    iface->addSelection(start, end);
    QCOMPARE(text1()->selectedText(), selected);
    iface->setCursorPosition(2);
    QCOMPARE(text1()->cursorPosition(), 2);
    QVERIFY(!text1()->hasSelectedText());
}

void Text1AccessibleTextTest::edits_go_through_the_box_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");

    QTest::newRow("insert inside") << "insert" << 3 << 3 << "9"
                                   << "2559 12";
    QTest::newRow("insert past the end, at the end") << "insert" << 40 << 40 << "0"
                                                     << "255 120";
    QTest::newRow("delete the first number") << "delete" << 0 << 3 << ""
                                             << " 12";
    QTest::newRow("delete past the end") << "delete" << 4 << 40 << ""
                                         << "255 ";
    QTest::newRow("replace the second number") << "replace" << 4 << 6 << "7"
                                               << "255 7";
    QTest::newRow("replace everything as the value") << "value" << 0 << 0 << "42"
                                                     << "42";
}

// Edits made through the interface are the box's own edits: Ctrl+Z takes
// each back whole.
void Text1AccessibleTextTest::edits_go_through_the_box() {
    QFETCH(QString, edit);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(QString, after);

    const QString before = QStringLiteral("255 12");
    enter(before);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(text1());
    QAccessibleEditableTextInterface* editable = editable_interface();
    QVERIFY(editable != nullptr);
    if (edit == QLatin1String("insert")) {
        editable->insertText(start, text);
    } else if (edit == QLatin1String("delete")) {
        editable->deleteText(start, end);
    } else if (edit == QLatin1String("replace")) {
        editable->replaceText(start, end, text);
    } else {
        iface->setText(QAccessible::Value, text);
    }
    QCOMPARE(text1()->text(), after);
    QCOMPARE(iface->text(QAccessible::Value), after);
    QTest::keyClick(text1(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text1()->text(), before);
}

// An assistive technology's insertion is held to the box's limit like a
// paste: refused whole, with the warning, and the entry stays.
void Text1AccessibleTextTest::assistive_edit_past_the_limit_is_refused() {
    const QString longest = longest_entry();
    enter(longest);
    editable_interface()->insertText(0, QStringLiteral("1"));
    QCOMPARE(text1()->text(), longest);
    QTRY_VERIFY(m_form->refusal_message() != nullptr);
    QCOMPARE(
        m_form->refusal_message()->text(),
        QString::fromUtf8("Y (manuale) pu\u00f2 contenere al massimo 32767 caratteri: il testo "
                          "non \u00e8 stato inserito e la casella \u00e8 rimasta com'era."));
    QTest::keyClick(m_form->refusal_message(), Qt::Key_Escape);
    QTRY_VERIFY(m_form->refusal_message() == nullptr);
    QCOMPARE(text1()->text(), longest);
}

// Only Text1 answers text calls in the window and in its refusal warning,
// so no other control hands one to Qt's default lookups.
void Text1AccessibleTextTest::only_the_text_box_has_a_text_interface() {
    choose_manual_with(QStringLiteral("65536"));
    click_blank();
    QVERIFY(m_form->refusal_message() != nullptr);

    QStringList with_text;
    std::vector<QAccessibleInterface*> pending{
        QAccessible::queryAccessibleInterface(m_form),
        QAccessible::queryAccessibleInterface(m_form->refusal_message())};
    while (!pending.empty()) {
        QAccessibleInterface* iface = pending.back();
        pending.pop_back();
        if (iface->textInterface() != nullptr) {
            with_text << iface->object()->objectName();
        }
        for (int i = 0; i < iface->childCount(); ++i) {
            pending.push_back(iface->child(i));
        }
    }
    QCOMPARE(with_text, QStringList{QStringLiteral("Text1")});
    QTest::keyClick(m_form->refusal_message(), Qt::Key_Escape);
    QTRY_VERIFY(m_form->refusal_message() == nullptr);
}

std::unique_ptr<QObject> coincidenze::testing_support::make_window_test(
    coincidenze::Form1& /*started*/) {
    return std::make_unique<Text1AccessibleTextTest>();
}

#include "text1_accessible_text_test.moc"
