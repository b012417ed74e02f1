#include "window/text_box.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRectF>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "window/qt_private.hpp"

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

    [[nodiscard]] QRect characterRect(int offset) const override {
        const QRect local = box()->character_box(offset);
        return local.isNull() ? local : local.translated(box()->mapToGlobal(QPoint(0, 0)));
    }

    [[nodiscard]] int offsetAtPoint(const QPoint& point) const override {
        return box()->offset_at(box()->mapFromGlobal(point));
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

    mutable QString m_edges_text;
    mutable std::array<std::optional<std::vector<int>>, unit_count> m_edges;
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

// Whether every character of `text` keeps a left-to-right line in logical
// order: none is right-to-left, an Arabic number (whose neighbouring blanks
// would turn right-to-left) or an explicit embedding, override or isolate.
[[nodiscard]] bool runs_left_to_right(const QString& text) {
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        switch (c.direction()) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirAN:
            case QChar::DirLRE:
            case QChar::DirLRO:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirPDF:
            case QChar::DirLRI:
            case QChar::DirRLI:
            case QChar::DirFSI:
            case QChar::DirPDI:
                return true;
            default:
                return false;
        }
    });
}

// The width of the short lines a left-to-right text is cut into to find its
// edges in one pass: QTextLine::cursorToX takes a pass over its line.
constexpr qreal short_line_width = 64.0;

}  // namespace

// The box's text laid out as QLineEdit lays it out, with the left and right
// edge of each character from the line's start; NaN where not yet found.
struct TextBox::Layout {
    QString shown;
    QString text;
    QFont font;
    QTextLayout line;
    std::vector<int> cluster_start;  // for each UTF-16 offset
    std::vector<qreal> left;         // for each UTF-16 offset
    std::vector<qreal> right;
    qreal natural_width = 0.0;
    int line_ascent = 0;
    int line_height = 0;
    int text_height = 0;
    // QLineEdit's direction, from the text (a pass over it).
    Qt::LayoutDirection direction = Qt::LeftToRight;
    unsigned long generation = 0;

    Layout(const QString& shown_text, const QString& box_text, const QFont& box_font,
           unsigned long number)
        : shown(shown_text),
          text(box_text),
          font(box_font),
          line(shown_text, box_font),
          direction(box_text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight),
          generation(number) {
        line.setCacheEnabled(true);
        line.setTextOption(qt_private::line_edit_text_option());
        line.beginLayout();
        const QTextLine only = line.createLine();
        line.endLayout();
        natural_width = only.naturalTextWidth();
        line_ascent = qRound(only.ascent());
        line_height = static_cast<int>(std::ceil(only.height()));
        const QFontMetrics metrics(font);
        text_height = std::max(metrics.boundingRect(text).height(), metrics.height());

        const auto length = static_cast<std::size_t>(shown.size());
        cluster_start.assign(length, 0);
        left.assign(length, std::numeric_limits<qreal>::quiet_NaN());
        right = left;
        const std::vector<int> edges = item_edges(shown, Unit::Character);
        for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
            for (int at = edges[i]; at < edges[i + 1]; ++at) {
                cluster_start[static_cast<std::size_t>(at)] = edges[i];
            }
        }
        if (length > 0 && runs_left_to_right(shown)) {
            find_edges_in_short_lines(edges);
        }
    }

    // The edges of a left-to-right text from the same text cut anywhere into
    // short lines: shaping is done before lines are cut, so each character
    // has the advance it has in the one line. Were the widths to disagree,
    // the edges are left to be found in the one line.
    void find_edges_in_short_lines(const std::vector<int>& edges) {
        QTextLayout lines(shown, font);
        QTextOption option = qt_private::line_edit_text_option();
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::WrapAnywhere);
        lines.setTextOption(option);
        lines.setCacheEnabled(true);
        lines.beginLayout();
        for (QTextLine next = lines.createLine(); next.isValid(); next = lines.createLine()) {
            next.setLineWidth(short_line_width);
        }
        lines.endLayout();
        std::vector<qreal> found_left(left.size());
        std::vector<qreal> found_right(right.size());
        qreal before = 0.0;
        std::size_t edge = 0;
        for (int i = 0; i < lines.lineCount(); ++i) {
            const QTextLine short_line = lines.lineAt(i);
            const int end = short_line.textStart() + short_line.textLength();
            const qreal start_x = short_line.cursorToX(short_line.textStart());
            for (; edge + 1 < edges.size() && edges[edge] < end; ++edge) {
                const int start = edges[edge];
                const qreal lead = short_line.cursorToX(start, QTextLine::Leading) - start_x;
                const qreal trail = short_line.cursorToX(start, QTextLine::Trailing) - start_x;
                for (int at = start; at < edges[edge + 1]; ++at) {
                    found_left[static_cast<std::size_t>(at)] = before + std::min(lead, trail);
                    found_right[static_cast<std::size_t>(at)] = before + std::max(lead, trail);
                }
            }
            before += short_line.naturalTextWidth();
        }
        if (edge + 1 == edges.size() && std::abs(before - natural_width) < 1.0 / 128) {
            left = std::move(found_left);
            right = std::move(found_right);
        }
    }

    // The edges of the character at `offset`, found in the one line when
    // first asked: the extent of its glyphs, as at the edge of a
    // right-to-left run cursorToX names one edge for both sides.
    [[nodiscard]] std::pair<qreal, qreal> edges_at(int offset) {
        const auto at = static_cast<std::size_t>(offset);
        if (std::isnan(left[at])) {
            const int start = cluster_start[at];
            auto end = static_cast<std::size_t>(start);
            while (end < left.size() && cluster_start[end] == start) {
                ++end;
            }
            QRectF extent;
            for (const QGlyphRun& run :
                 line.lineAt(0).glyphRuns(start, static_cast<int>(end) - start)) {
                extent = extent.isNull() ? run.boundingRect() : extent.united(run.boundingRect());
            }
            for (auto i = static_cast<std::size_t>(start); i < end; ++i) {
                left[i] = extent.left();
                right[i] = extent.right();
            }
        }
        return {left[at], right[at]};
    }
};

// Where the next paint puts the line: the x of the line's start and the
// line's top, in the box's coordinates, and what they were worked out from.
struct TextBox::Placement {
    unsigned long layout = 0;
    unsigned long paints = 0;
    int cursor = 0;
    QRect area;
    Qt::Alignment alignment;
    int origin = 0;
    int top = 0;
};

TextBox::TextBox(const QString& text, QWidget* parent)
    : QLineEdit(text, after_installing_factory(parent)) {}

TextBox::~TextBox() = default;

void TextBox::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    ++m_paints;
}

// The area QLineEdit clips its text to.
QRect TextBox::text_area() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this) - textMargins();
}

const TextBox::Layout& TextBox::layout() const {
    const QString shown = displayText();
    const QString plain = text();
    if (!m_layout || m_layout->shown != shown || m_layout->text != plain ||
        m_layout->font != font()) {
        const unsigned long generation = m_layout ? m_layout->generation + 1 : 0;
        m_layout = std::make_unique<Layout>(shown, plain, font(), generation);
    }
    return *m_layout;
}

const TextBox::Placement& TextBox::placement() const {
    const Layout& laid = layout();
    const QRect area = text_area();
    const int cursor = cursorPosition();
    const Qt::Alignment alignment = QStyle::visualAlignment(laid.direction, this->alignment());
    if (m_placement && m_placement->layout == laid.generation && m_placement->paints == m_paints &&
        m_placement->cursor == cursor && m_placement->area == area &&
        m_placement->alignment == alignment) {
        return *m_placement;
    }
    using namespace qt_private;
    const int cursor_x = qRound(laid.line.lineAt(0).cursorToX(cursor));
    const int line_left = area.x() + line_edit_horizontal_margin;
    const int last_scroll = line_left + cursor_x - line_edit_cursor_rect_lead - cursorRect().left();
    const int scroll = line_edit_scroll(
        last_scroll, cursor_x, laid.natural_width, area.width() - 2 * line_edit_horizontal_margin,
        alignment & (Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute));
    m_placement = std::make_unique<Placement>(
        Placement{.layout = laid.generation,
                  .paints = m_paints,
                  .cursor = cursor,
                  .area = area,
                  .alignment = alignment,
                  .origin = line_left - scroll,
                  .top = line_edit_line_top(area, laid.text_height, QFontMetrics(font()).ascent(),
                                            laid.line_ascent, alignment & Qt::AlignVertical_Mask)});
    return *m_placement;
}

QRect TextBox::character_box(int offset) const {
    if (offset < 0 || offset >= displayText().size()) {
        return {};
    }
    const Placement& placed = placement();
    const auto [left_x, right_x] = m_layout->edges_at(offset);
    const auto left = placed.origin + static_cast<int>(std::lround(left_x));
    const auto right = placed.origin + static_cast<int>(std::lround(right_x));
    return {QPoint(left, placed.top),
            QPoint(std::max(left, right - 1), placed.top + m_layout->line_height - 1)};
}

int TextBox::offset_at(QPoint point) const {
    if (!text_area().contains(point) || displayText().isEmpty()) {
        return -1;
    }
    const Placement& placed = placement();
    const int near =
        m_layout->line.lineAt(0).xToCursor(point.x() - placed.origin, QTextLine::CursorOnCharacter);
    const int last = static_cast<int>(displayText().size()) - 1;
    // The character the layout names, or, where rounding to whole pixels
    // moved an edge, the one next to it.
    for (const int candidate : {near, near - 1, near + 1}) {
        const int at = std::clamp(candidate, 0, last);
        const QRect found = character_box(at);
        if (found.left() <= point.x() && point.x() <= found.right()) {
            return m_layout->cluster_start[static_cast<std::size_t>(at)];
        }
    }
    return -1;
}

}  // namespace coincidenze
