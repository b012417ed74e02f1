#include "window/form1.hpp"

#include <QApplication>
#include <QButtonGroup>
#include <QFont>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPalette>
#include <QRadioButton>
#include <QScrollArea>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <variant>

#include "analysis/click_cycle.hpp"
#include "analysis/entry_reading.hpp"
#include "analysis/form_events.hpp"
#include "analysis/word_analysis.hpp"
#include "layout/text_contrast.hpp"
#include "window/cycle_announcer.hpp"
#include "window/entry_guard.hpp"
#include "window/high_contrast.hpp"
#include "window/option_group_keys.hpp"
#include "window/outside_destroy_watch.hpp"
#include "window/qt_private.hpp"
#include "window/text_box.hpp"

namespace coincidenze {

namespace {

[[nodiscard]] QRect pixels(const TwipsBox& box) {
    return {twips_to_pixels(box.left), twips_to_pixels(box.top), twips_to_pixels(box.width),
            twips_to_pixels(box.height)};
}

// An auto-sized label keeps its top-left corner and takes the size of its
// one line of text; empty, it takes the box the layout gives for that state.
void fit_auto_size(QLabel* label, const TwipsBox& empty_box) {
    const QRect empty = pixels(empty_box);
    const QSize size = label->text().isEmpty() ? empty.size() : label->sizeHint();
    label->setGeometry(QRect(empty.topLeft(), size));
}

// The families a label's font asks for. Windows still carries "MS Sans
// Serif", but as a bitmap font in a few sizes (none of them 13.5 points),
// drawn coarsely; Windows' own nearest face is its TrueType successor,
// Microsoft Sans Serif, and Tahoma where that is missing. Elsewhere the
// designed family where it is installed, else the package's own font,
// decided once from the installed families.
[[nodiscard]] QStringList label_font_families() {
#ifdef Q_OS_WIN
    return {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma")};
#else
    static const QString family = [] {
        const QString designed = QString::fromUtf8(label_font_family);
        return QFontDatabase::families().contains(designed, Qt::CaseInsensitive)
                   ? designed
                   : QString::fromUtf8(stand_in_label_font_family);
    }();
    return {family};
#endif
}

[[nodiscard]] QWidget* create_control(const ControlRow& item, QWidget* parent) {
    QWidget* widget = nullptr;
    switch (item.kind) {
        case ControlKind::OptionButton:
            widget = new QRadioButton(QString::fromUtf8(item.text), parent);
            break;
        case ControlKind::TextBox:
            widget = new TextBox(QString::fromUtf8(item.text), parent);
            break;
        case ControlKind::Label: {
            auto* label = new QLabel(parent);
            label->setTextFormat(Qt::PlainText);
            label->setText(QString::fromUtf8(item.text));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(item.auto_size == AutoSize::Fixed);
            label->setFocusPolicy(Qt::NoFocus);
            widget = label;
            break;
        }
    }
    widget->setObjectName(QString::fromUtf8(item.name));
    if (!item.accessible_description.empty()) {
        widget->setAccessibleDescription(QString::fromUtf8(item.accessible_description));
    }
    // A click on any control belongs to it: Qt would otherwise hand a press
    // that a label (or a button's blank margin) ignores on to the window,
    // where it would count as a click on a blank area.
    widget->setAttribute(Qt::WA_NoMousePropagation);

    if (item.font) {
        QFont font = widget->font();
        font.setFamilies(label_font_families());
        font.setStyleHint(QFont::SansSerif);
        font.setPointSizeF(item.font->points);
        font.setBold(item.font->bold);
        widget->setFont(font);
    }
    widget->setGeometry(pixels(item.box));
    return widget;
}

// The widest text a text box must show whole: five of the widest digit, as
// many as the largest accepted entry has.
[[nodiscard]] int widest_entry_width(const QFontMetrics& metrics) {
    int widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    }
    return 5 * widest;
}

// The width at which a text box shows the widest entry without scrolling
// it. QLineEdit lays its text out inside the style's contents rectangle, less
// its text margins and a margin of its own on either side, with the cursor after the
// last glyph, whose overhang must fit too. The style's size hint
// (sizeFromContents) would add padding of its own that the designed box
// leaves out, so the style is asked for its contents rectangle, with the
// option QLineEdit gives it.
[[nodiscard]] int text_box_width_for_entries(const QLineEdit& box) {
    const QMargins text_margins = box.textMargins();
    const int cursor = box.style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, &box);
    const QFontMetrics metrics(box.font());
    const int text_width = widest_entry_width(metrics) + std::max(0, -metrics.minRightBearing()) +
                           cursor + 2 * qt_private::line_edit_horizontal_margin +
                           text_margins.left() + text_margins.right();
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.rect = QRect(0, 0, 10 * text_width, box.height());
    option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
    return text_width + (option.rect.width() - contents.width());
}

// The width at which an option button draws its whole caption: the style
// draws it clipped to the button's contents rectangle. The style's size
// hint (sizeFromContents) would also add padding past the caption, which
// the table's boxes leave out, so the contents rectangle is what is asked.
[[nodiscard]] int option_width_for_caption(const QRadioButton& option) {
    const QFontMetrics metrics(option.font());
    const QString caption = option.text();
    const int overhang = caption.isEmpty() ? 0 : std::max(0, -metrics.rightBearing(caption.back()));
    const int text_width = metrics.horizontalAdvance(caption) + overhang;
    QStyleOptionButton button;
    button.initFrom(&option);
    button.text = option.text();
    button.rect = QRect(0, 0, 10 * text_width, option.height());
    const QRect contents =
        option.style()->subElementRect(QStyle::SE_RadioButtonContents, &button, &option);
    return text_width + (button.rect.width() - contents.width());
}

template <class Widget>
[[nodiscard]] Widget* control(const std::array<QWidget*, form1_controls.size()>& controls,
                              std::size_t index) {
    auto* widget = qobject_cast<Widget*>(controls.at(index));
    Q_ASSERT(widget != nullptr);
    return widget;
}

}  // namespace

Form1::Form1(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QString::fromUtf8(form1_title));
    setAccessibleDescription(QString::fromUtf8(form1_accessible_description));
    resize(pixels(form1_restored_client).size());

    create_layout_area();
    create_controls();
    set_up_mode_group();
    set_up_text1();
    m_announcer = new CycleAnnouncer(this);
    watch_for_outside_destroy(*this);
    apply_text_colours();
    fit_input_boxes();
    m_scroll_area->setWidget(m_layout_area);
    fit_layout_area();
    follow_style_and_focus();
    form_load();
}

void Form1::create_layout_area() {
    // The controls sit on a plain, transparent area in a frameless scroll
    // area that fills the window; at the layout's size or larger nothing
    // tells the two apart. The scroll area takes no focus, so a click on a
    // blank point leaves the focus where it is.
    m_scroll_area = new QScrollArea;
    m_scroll_area->setFrameShape(QFrame::NoFrame);
    m_scroll_area->setFocusPolicy(Qt::NoFocus);
    m_scroll_area->setWidgetResizable(true);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(QMargins());
    fill->addWidget(m_scroll_area);
    m_layout_area = new QWidget;
    m_layout_area->installEventFilter(this);
}

void Form1::create_controls() {
    // Qt's focus chain follows creation order, so the controls are created
    // in tab-index order (QWidget::setTabOrder cannot move a widget ahead in
    // the chain in Qt 6.4); raising them afterwards in table order restores
    // the table's stacking.
    std::array<std::size_t, form1_controls.size()> by_tab_index{};
    for (std::size_t i = 0; i < form1_controls.size(); ++i) {
        by_tab_index.at(static_cast<std::size_t>(form1_controls[i].tab_index)) = i;
    }
    for (const std::size_t i : by_tab_index) {
        m_controls.at(i) = create_control(form1_controls[i], m_layout_area);
    }
    for (std::size_t i = 0; i < form1_controls.size(); ++i) {
        m_controls[i]->raise();
        if (form1_controls[i].auto_size == AutoSize::FitsText) {
            fit_auto_size(qobject_cast<QLabel*>(m_controls[i]), form1_controls[i].box);
        }
    }
    m_random_option = control<QRadioButton>(m_controls, random_option_row);
    m_manual_option = control<QRadioButton>(m_controls, manual_option_row);
    m_text1 = control<QLineEdit>(m_controls, form1_control_index("Text1"));
}

void Form1::set_up_mode_group() {
    // The option group is one tab stop, its selected button; arrow keys move
    // inside it. Qt only arranges that once a button of the group has had the
    // focus, so the window keeps it up itself from the start.
    m_mode_group = new QButtonGroup(this);
    for (QRadioButton* option : {m_random_option, m_manual_option}) {
        option->setFocusPolicy(Qt::ClickFocus);
        m_mode_group->addButton(option);
    }
    connect(m_mode_group, &QButtonGroup::buttonToggled, this,
            [](QAbstractButton* option, bool checked) {
                option->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
            });
    // Top to bottom, as on screen and in tab order.
    new OptionGroupKeys(QString::fromUtf8(mode_group_purpose), {m_manual_option, m_random_option},
                        this);
}

void Form1::set_up_text1() {
    // Screen readers name the text box after the caption above it.
    auto* caption = control<QLabel>(m_controls, form1_control_index("Label15"));
    caption->setBuddy(m_text1);
    m_text1->setAccessibleName(caption->text());

    auto* guard = new EntryGuard(m_text1);
    connect(guard, &EntryGuard::too_long, this, &Form1::refuse_long_entry);
}

void Form1::follow_style_and_focus() {
    m_refit = new QTimer(this);
    m_refit->setSingleShot(true);
    m_refit->setInterval(0);
    connect(m_refit, &QTimer::timeout, this, [this] {
        fit_input_boxes();
        fit_layout_area();
    });
    for (QWidget* focusable :
         {static_cast<QWidget*>(m_text1), static_cast<QWidget*>(m_random_option),
          static_cast<QWidget*>(m_manual_option)}) {
        focusable->installEventFilter(this);
    }
}

void Form1::form_load() {
    handle(FormOpened{});
}

void Form1::form_Click() {
    const InputMode mode = m_manual_option->isChecked() ? InputMode::Manual : InputMode::Random;
    const CycleResult result = click_cycle(mode, m_text1->text().toStdString());
    if (const auto* refusal = std::get_if<Refusal>(&result)) {
        handle(CycleRefused{*refusal});
        return;
    }
    const CycleShown& shown = std::get<CycleShown>(result);
    set_caption(count_caption_row, QString::fromUtf8(shown.analysis.count_text));
    set_caption(row_caption_row, QString::fromUtf8(shown.analysis.row_text));
    set_caption(input_caption_row, QString::fromUtf8(shown.analysis.input_text));
    // Once for the three captions: a grown caption may reach past the layout.
    fit_layout_area();
    m_announcer->announce(QString::fromUtf8(shown.announcement));
}

void Form1::set_caption(std::size_t row, const QString& text) {
    auto* label = control<QLabel>(m_controls, row);
    label->setText(text);
    if (form1_controls.at(row).auto_size == AutoSize::FitsText) {
        fit_auto_size(label, form1_controls.at(row).box);
    }
}

void Form1::refuse_long_entry() {
    handle(EditTooLong{.selection_start = m_text1->selectionStart(),
                       .selection_end = m_text1->selectionEnd()});
}

bool Form1::handle(const FormEvent& event) {
    const FormStep step = form_event(m_form_state, event);
    m_form_state = step.state;
    std::visit([this](const auto& action) { carry_out(action); }, step.action);
    return std::holds_alternative<RunCycle>(step.action);
}

void Form1::carry_out(std::monostate /*nothing*/) {}

void Form1::carry_out(RunCycle /*cycle*/) {
    form_Click();
}

void Form1::carry_out(const OpenRefusal& open) {
    // Window-modal and shown without a nested event loop: the click handler
    // returns at once, and the window takes no clicks until the box closes.
    m_refusal = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(open.refusal.title),
                                QString::fromUtf8(open.refusal.message), QMessageBox::Ok, this);
    m_refusal->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_refusal, &QMessageBox::finished, this, [this] {
        m_refusal = nullptr;
        handle(RefusalClosed{});
    });
    m_refusal->open();
}

void Form1::carry_out(SelectEntry /*select*/) {
    // Selected before it takes the focus, so a screen reader announcing the
    // focused box reads the selection whole, as it now stands.
    m_text1->selectAll();
    hand_back_text1();
}

void Form1::carry_out(const RestoreSelection& /*restore*/) {
    // The guard refused the edit before it changed anything, and the box
    // lost the focus only to the warning's activation, which keeps the
    // selection (and its direction, which start and end do not carry).
    hand_back_text1();
}

void Form1::carry_out(const SetStart& start) {
    (start.mode == InputMode::Manual ? m_manual_option : m_random_option)->setChecked(true);
    for (const std::size_t row : {count_caption_row, row_caption_row, input_caption_row}) {
        set_caption(row, QString::fromUtf8(form1_controls.at(row).text));
    }
}

void Form1::hand_back_text1() {
    // Hand the window back explicitly: not every platform reactivates the
    // parent of a closed modal box, and focus only shows in an active window.
    activateWindow();
    m_text1->setFocus(Qt::OtherFocusReason);
    // The focus may only arrive with the window's activation, which
    // scrolls nothing; the box to correct comes into view either way.
    m_scroll_area->ensureWidgetVisible(m_text1);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_layout_area) {
        // Qt turns the second press of a quick pair into a double-click
        // event; for the window it is one more press, and its click counts.
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) {
            layout_press(*static_cast<QMouseEvent*>(event));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            layout_release(*static_cast<QMouseEvent*>(event));
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && watched->isWidgetType() &&
        m_layout_area->isAncestorOf(static_cast<QWidget*>(watched))) {
        bring_into_view_on_focus(static_cast<QWidget*>(watched),
                                 static_cast<QFocusEvent*>(event)->reason());
    }
    return QWidget::eventFilter(watched, event);
}

// Keys no control takes come up to the window, Enter among them (none of
// the controls takes it). The keypad's Enter is Enter; releases run nothing,
// so the Enter that closes a refusal (its press closes the warning, and the
// rest of the key comes to the window) starts no second cycle. Qt's key
// events carry no composition: an input method hands over text, not keys.
void Form1::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const KeyPress key{.enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter,
                       .shift = modifiers.testFlag(Qt::ShiftModifier),
                       .ctrl = modifiers.testFlag(Qt::ControlModifier),
                       .alt = modifiers.testFlag(Qt::AltModifier),
                       .meta = modifiers.testFlag(Qt::MetaModifier),
                       .repeat = event->isAutoRepeat(),
                       .composing = false};
    if (handle(key)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form1::bring_into_view_on_focus(QWidget* control, Qt::FocusReason reason) {
    // Focus handed back on activation (the window opening, a return from
    // another window) or after a popup is where the user already was: the
    // view stays, so a scaled or small window opens at its top-left corner.
    // A move the user makes (Tab, arrows, a click, the return to Text1 after
    // a warning) brings the control into view.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        m_scroll_area->ensureWidgetVisible(control);
    }
}

bool Form1::is_blank(const QMouseEvent& event) const {
    const QPoint at = event.position().toPoint();
    return m_layout_area->rect().contains(at) && m_layout_area->childAt(at) == nullptr;
}

// The mouse is one pointer, always the primary one.
void Form1::layout_press(const QMouseEvent& event) {
    const bool left = event.button() == Qt::LeftButton;
    handle(PointerPress{.button = left ? PointerButton::Primary : PointerButton::Other,
                        .only_primary_down = event.buttons() == Qt::LeftButton,
                        .pointer = 0,
                        .blank = is_blank(event)});
}

void Form1::layout_release(const QMouseEvent& event) {
    const bool left = event.button() == Qt::LeftButton;
    handle(PointerRelease{.button = left ? PointerButton::Primary : PointerButton::Other,
                          .pointer = 0,
                          .blank = is_blank(event)});
}

void Form1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
        case QEvent::ActivationChange:
            // The description says what the program is and how it is used;
            // a screen reader reads it on every activation, so it is kept
            // for the first one only, not repeated on each return from a
            // warning or from another window.
            if (!isActiveWindow() && !accessibleDescription().isEmpty()) {
                setAccessibleDescription(QString());
            }
            // While a warning is open the window takes no input, yet a click
            // on it or Alt+Tab can make it the active window, and the
            // keyboard would then reach nothing. Hand activation straight
            // back to the warning.
            if (isActiveWindow() && m_refusal != nullptr) {
                m_refusal->activateWindow();
            }
            break;
        case QEvent::PaletteChange:
            // Also the desktop switching between light and dark.
            apply_text_colours();
            break;
        case QEvent::StyleChange:
        case QEvent::FontChange:
            // The controls learn of the change after the window does.
            if (m_refit != nullptr) {
                m_refit->start();
            }
            break;
        default:
            break;
    }
}

void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout has resized the scroll area already, but the scroll area
    // shows or hides its bars in a call it queues once their ranges change.
    // Made now, it lets no frame paint bars the new size does not need: the
    // first maximised frame (the window opens at its restored size) would
    // otherwise show both bars when it is painted before that call runs.
    qt_private::show_or_hide_scroll_bars_now(*m_scroll_area);
}

void Form1::fit_layout_area() {
    QRect extent;
    for (const ControlRow& item : form1_controls) {
        extent |= pixels(item.box);
    }
    extent |= m_layout_area->childrenRect();
    const QSize least(extent.right() + 1, extent.bottom() + 1);
    m_layout_area->setMinimumSize(least);
}

void Form1::fit_input_boxes() {
    for (std::size_t i = 0; i < form1_controls.size(); ++i) {
        const ControlRow& item = form1_controls[i];
        QWidget* widget = m_controls.at(i);
        int needed = 0;
        if (item.kind == ControlKind::OptionButton) {
            needed = option_width_for_caption(*qobject_cast<QRadioButton*>(widget));
        } else if (item.kind == ControlKind::TextBox) {
            needed = text_box_width_for_entries(*qobject_cast<QLineEdit*>(widget));
        } else {
            continue;
        }
        const QRect box = pixels(item.box);
        widget->setGeometry(
            QRect(box.topLeft(), QSize(std::max(box.width(), needed), box.height())));
    }
}

void Form1::apply_text_colours() {
    const Rgb background = palette().color(backgroundRole()).rgb() & 0xFFFFFFU;
    const Rgb window_text = palette().color(QPalette::WindowText).rgb() & 0xFFFFFFU;
    const bool high_contrast = high_contrast_mode();
    for (std::size_t i = 0; i < form1_controls.size(); ++i) {
        if (const std::optional<Rgb> designed = form1_controls[i].colour) {
            const Rgb shown = high_contrast ? high_contrast_text_colour(window_text, background)
                                            : readable_text_colour(*designed, background);
            QWidget* widget = m_controls.at(i);
            QPalette palette = widget->palette();
            palette.setColor(QPalette::WindowText, QColor::fromRgb(shown));
            widget->setPalette(palette);
        }
    }
}

}  // namespace coincidenze
