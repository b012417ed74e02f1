#include "window/text_box.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QRect>
#include <QTextBoundaryFinder>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace coincidenze {

namespace {

// What one boundary type splits the text into.
enum class Unit { Character, Word, Sentence, Whole };

[[nodiscard]] std::optional<Unit> unit_of(QAccessible::TextBoundaryType type) {
    switch (type) {
        case QAccessible::CharBoundary:
            return Unit::Character;
        case QAccessible::WordBoundary:
            return Unit::Word;
        case QAccessible::SentenceBoundary:
            return Unit::Sentence;
        case QAccessible::ParagraphBoundary:
        case QAccessible::LineBoundary:
        case QAccessible::NoBoundary:
            return Unit::Whole;
    }
    return std::nullopt;
}

// The edges of a text's items, rising from 0 to the length; {0} for an
// empty text. The finder only ever moves forwards and stops at the end, so
// this ends on any text. For words Qt's finder also breaks between two runs
// of non-word characters (a blank and a minus sign); such runs make one
// item, as they do in Qt's own default.
[[nodiscard]] std::vector<int> item_edges(const QString& text, Unit unit) {
    const auto length = static_cast<int>(text.size());
    std::vector<int> edges{0};
    if (length == 0) {
        return edges;
    }
    if (unit != Unit::Whole) {
        const QTextBoundaryFinder::BoundaryType type =
            unit == Unit::Character ? QTextBoundaryFinder::Grapheme
            : unit == Unit::Word    ? QTextBoundaryFinder::Word
                                    : QTextBoundaryFinder::Sentence;
        QTextBoundaryFinder finder(type, text);
        for (qsizetype at = finder.toNextBoundary(); at > 0 && at < length;
             at = finder.toNextBoundary()) {
            const bool edge = unit != Unit::Word ||
                              (finder.boundaryReasons() &
                               (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem));
            if (edge) {
                edges.push_back(static_cast<int>(at));
            }
        }
    }
    edges.push_back(length);
    return edges;
}

// One cached list of item edges for each Unit.
constexpr std::size_t unit_count = 4;

class TextBoxAccessible final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
  public:
    explicit TextBoxAccessible(TextBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // As Qt's line edit: the value is the text, masked in a password box.
    [[nodiscard]] QString text(QAccessible::Text type) const override {
        QString shown;
        if (type == QAccessible::Value && box()->echoMode() == QLineEdit::Normal) {
            shown = box()->text();
        } else if (type == QAccessible::Value && box()->echoMode() != QLineEdit::NoEcho) {
            shown = QString(box()->text().size(), u'*');
        }
        if (shown.isEmpty()) {
            shown = QAccessibleWidget::text(type);
        }
        if (shown.isEmpty() && type == QAccessible::Description) {
            shown = box()->placeholderText();
        }
        return shown;
    }

    void setText(QAccessible::Text type, const QString& text) override {
        if (type != QAccessible::Value) {
            QAccessibleWidget::setText(type, text);
            return;
        }
        replaceText(0, characterCount(), text);
    }

    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = box()->isReadOnly();
        state.passwordEdit = box()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }

    // QAccessibleTextInterface

    void selection(int selection_index, int* start, int* end) const override {
        *start = 0;
        *end = 0;
        if (selection_index == 0 && box()->hasSelectedText()) {
            *start = box()->selectionStart();
            *end = box()->selectionEnd();
        }
    }

    [[nodiscard]] int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }

    void addSelection(int start, int end) override { setSelection(0, start, end); }

    void removeSelection(int selection_index) override {
        if (selection_index == 0) {
            box()->deselect();
        }
    }

    // An end before the start selects backwards, leaving the cursor there.
    void setSelection(int selection_index, int start, int end) override {
        if (selection_index != 0) {
            return;
        }
        start = clamped(start);
        end = clamped(end);
        box()->setSelection(start, end - start);
    }

    [[nodiscard]] int cursorPosition() const override { return box()->cursorPosition(); }

    void setCursorPosition(int position) override { box()->setCursorPosition(clamped(position)); }

    [[nodiscard]] QString text(int start, int end) const override {
        const QString shown = box()->displayText();
        if (end == -1) {
            end = characterCount();
        }
        start = clamped(start);
        end = clamped(end);
        return start < end ? shown.mid(start, end - start) : QString();
    }

    [[nodiscard]] QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type,
                                           int* start, int* end) const override {
        return item_text(offset, type, -1, start, end);
    }

    [[nodiscard]] QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                       int* end) const override {
        return item_text(offset, type, 0, start, end);
    }

    [[nodiscard]] QString textAfterOffset(int offset, QAccessible::TextBoundaryType type,
                                          int* start, int* end) const override {
        return item_text(offset, type, 1, start, end);
    }

    [[nodiscard]] int characterCount() const override {
        return static_cast<int>(box()->displayText().size());
    }

    // Laid out left to right from the character advances, anchored at the
    // cursor, whose rectangle Qt reports centred on it: only the public
    // functions of QLineEdit say where its text stands.
    [[nodiscard]] QRect characterRect(int offset) const override {
        if (offset < 0 || offset >= characterCount()) {
            return {};
        }
        const std::vector<qreal>& x = advance_edges();
        const Placement& placed = placement(x);
        const auto at = static_cast<std::size_t>(offset);
        const auto left = static_cast<int>(std::lround(placed.origin + x.at(at)));
        const auto right = static_cast<int>(std::lround(placed.origin + x.at(at + 1)));
        const QRect local(QPoint(left, placed.top),
                          QPoint(std::max(left, right - 1), placed.bottom));
        return local.translated(box()->mapToGlobal(QPoint(0, 0)));
    }

    [[nodiscard]] int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = box()->mapFromGlobal(point);
        if (!box()->rect().contains(local) || characterCount() == 0) {
            return -1;
        }
        const std::vector<qreal>& x = advance_edges();
        const qreal along = local.x() - placement(x).origin;
        const auto after = std::upper_bound(x.begin(), x.end(), along);
        if (after == x.begin() || after == x.end()) {
            return -1;
        }
        return static_cast<int>(after - x.begin()) - 1;
    }

    void scrollToSubstring(int start, int end) override {
        box()->setCursorPosition(clamped(end));
        box()->setCursorPosition(clamped(start));
    }

    [[nodiscard]] QString attributes(int offset, int* start, int* end) const override {
        const int length = characterCount();
        offset = resolved(offset);
        if (offset < 0 || offset > length) {
            *start = -1;
            *end = -1;
        } else {
            *start = 0;
            *end = length;
        }
        return {};
    }

    // QAccessibleEditableTextInterface

    void deleteText(int start, int end) override {
        start = clamped(start);
        end = clamped(end);
        if (box()->isReadOnly() || start >= end) {
            return;
        }
        box()->setSelection(start, end - start);
        box()->del();
    }

    void insertText(int offset, const QString& text) override {
        if (box()->isReadOnly()) {
            return;
        }
        box()->setCursorPosition(clamped(offset));
        box()->insert(text);
    }

    void replaceText(int start, int end, const QString& text) override {
        start = clamped(start);
        end = clamped(end);
        if (box()->isReadOnly() || start > end) {
            return;
        }
        box()->setSelection(start, end - start);
        box()->insert(text);
    }

  private:
    [[nodiscard]] TextBox* box() const { return static_cast<TextBox*>(widget()); }

    [[nodiscard]] int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }

    // -1 is the length, -2 the cursor; any other offset stays as it is.
    [[nodiscard]] int resolved(int offset) const {
        if (offset == -1) {
            return characterCount();
        }
        if (offset == -2) {
            return cursorPosition();
        }
        return offset;
    }

    // Where the text stands in the box: its first character's left edge and
    // its line's top and bottom, from the cursor's rectangle, in the middle
    // of which the cursor stands, `x` from the text's start. Kept while the
    // text, font, cursor and box size stay (Qt works the cursor's place out
    // along the whole line), so that a reader asking for the box of every
    // character of a long text gets each at once.
    struct Placement {
        qreal origin = 0.0;
        int top = 0;
        int bottom = 0;
    };

    [[nodiscard]] const Placement& placement(const std::vector<qreal>& x) const {
        const int position = cursorPosition();
        if (!m_placement || position != m_placement_cursor ||
            box()->size() != m_placement_box_size) {
            const QRect cursor = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            // Whole pixels, as Qt places the cursor.
            const int cursor_x = cursor.left() + cursor.width() / 2;
            m_placement = Placement{.origin = cursor_x - x.at(static_cast<std::size_t>(position)),
                                    .top = cursor.top(),
                                    .bottom = cursor.bottom()};
            m_placement_cursor = position;
            m_placement_box_size = box()->size();
        }
        return *m_placement;
    }

    // The item `step` items from the one at `offset` (-1 before, 0 at, 1 after).
    QString item_text(int offset, QAccessible::TextBoundaryType type, int step, int* start,
                      int* end) const {
        *start = -1;
        *end = -1;
        const std::optional<Unit> unit = unit_of(type);
        const QString shown = box()->displayText();
        const auto length = static_cast<int>(shown.size());
        offset = resolved(offset);
        if (!unit || offset < 0 || offset > length) {
            return {};
        }
        if (length == 0) {
            if (step == 0) {
                *start = 0;
                *end = 0;
            }
            return {};
        }
        const std::vector<int>& edges = item_edges_of(shown, *unit);
        const auto items = static_cast<int>(edges.size()) - 1;
        // At the length the item is the last one, or, for characters, the
        // empty one past it.
        int at = items - 1;
        if (offset == length && *unit == Unit::Character) {
            at = items;
        } else if (offset < length) {
            at = static_cast<int>(std::upper_bound(edges.begin(), edges.end(), offset) -
                                  edges.begin()) -
                 1;
        }
        const int wanted = at + step;
        if (wanted == items && step == 0) {
            *start = length;
            *end = length;
            return {};
        }
        if (wanted < 0 || wanted >= items) {
            return {};
        }
        *start = edges.at(static_cast<std::size_t>(wanted));
        *end = edges.at(static_cast<std::size_t>(wanted) + 1);
        return shown.mid(*start, *end - *start);
    }

    // Kept until the text changes: a screen reader asks about one text
    // offset by offset, and finding the edges takes a pass over all of it.
    const std::vector<int>& item_edges_of(const QString& shown, Unit unit) const {
        if (shown != m_edges_text) {
            m_edges_text = shown;
            m_edges = {};
        }
        auto& edges = m_edges.at(static_cast<std::size_t>(unit));
        if (!edges) {
            edges = item_edges(shown, unit);
        }
        return *edges;
    }

    // The x of each character's left edge from the text's start, and the
    // end of the text last; a surrogate pair's advance goes to its first
    // unit.
    const std::vector<qreal>& advance_edges() const {
        const QString shown = box()->displayText();
        if (shown != m_advance_text || box()->font() != m_advance_font || m_advance_edges.empty()) {
            m_advance_text = shown;
            m_advance_font = box()->font();
            m_placement.reset();
            const QFontMetricsF metrics(m_advance_font);
            m_advance_edges.assign(static_cast<std::size_t>(shown.size()) + 1, 0.0);
            for (qsizetype i = 0; i < shown.size(); ++i) {
                qreal advance = 0.0;
                if (shown.at(i).isHighSurrogate() && i + 1 < shown.size()) {
                    advance = metrics.horizontalAdvance(shown.mid(i, 2));
                } else if (!shown.at(i).isLowSurrogate()) {
                    advance = metrics.horizontalAdvance(shown.at(i));
                }
                const auto at = static_cast<std::size_t>(i);
                m_advance_edges.at(at + 1) = m_advance_edges.at(at) + advance;
            }
        }
        return m_advance_edges;
    }

    mutable QString m_edges_text;
    mutable std::array<std::optional<std::vector<int>>, unit_count> m_edges;
    mutable QString m_advance_text;
    mutable QFont m_advance_font;
    mutable std::vector<qreal> m_advance_edges;
    mutable std::optional<Placement> m_placement;
    mutable int m_placement_cursor = 0;
    mutable QSize m_placement_box_size;
};

QAccessibleInterface* text_box_interface(const QString& /*class_name*/, QObject* object) {
    if (auto* box = qobject_cast<TextBox*>(object)) {
        return new TextBoxAccessible(box);
    }
    return nullptr;
}

// Installed before the first box is built, as the announcer's factory is:
// Qt keeps the first interface it makes for an object.
QWidget* after_installing_factory(QWidget* parent) {
    static const bool installed = [] {
        QAccessible::installFactory(text_box_interface);
        return true;
    }();
    Q_UNUSED(installed);
    return parent;
}

}  // namespace

TextBox::TextBox(const QString& text, QWidget* parent)
    : QLineEdit(text, after_installing_factory(parent)) {}

}  // namespace coincidenze
