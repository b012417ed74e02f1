// A long seeded run of random mouse and keyboard events against one window.
// After every event the captions must still tell one consistent story: the
// row is Y's bits, the count is the row's coincidences, and in manual mode Y
// is what Text1 reads to. Replay a failure with the seed it prints.

#include <malloc.h>

#include <QtGlobal>

#ifdef Q_OS_WIN
// windows.h first: psapi.h needs its types.
#include <windows.h>
// clang-format off
#include <psapi.h>
// clang-format on
#else
#include <unistd.h>
#endif

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QtTest>
#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <type_traits>
#include <vector>

#include "layout/form1_layout.hpp"
#include "tests/soak_entries.hpp"
#include "tests/support/entry_model.hpp"
#include "tests/support/form1_support.hpp"
#include "tests/support/window_test.hpp"
#include "window/entry_guard.hpp"
#include "window/form1.hpp"

// Under AddressSanitizer the resident size counts shadow memory and the
// quarantine of freed blocks, so a growth bound on it says nothing; there
// LeakSanitizer checks for leaks at exit instead.
#if defined(__SANITIZE_ADDRESS__)
#define COINCIDENZE_SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COINCIDENZE_SOAK_UNDER_ASAN 1
#endif
#endif
#ifdef COINCIDENZE_SOAK_UNDER_ASAN
constexpr bool rss_is_meaningful = false;
#else
constexpr bool rss_is_meaningful = true;
#endif

using namespace coincidenze;
using namespace coincidenze::testing_support;

namespace {

constexpr std::uint64_t default_seed = 0x636f696e63696465ULL;
constexpr int default_event_count = 10'000;
constexpr int warm_up_events = 1'000;
constexpr long rss_growth_limit = 1L << 20;
// Runs shorter than this are for replaying a failure, too short for the
// coverage and variety checks at the end.
constexpr int full_run_events = 2'000;

const QString count_prefix = QString::fromUtf8(word_model::count_prefix);
// What the warning about digits parted by marks says, and no other warning.
const QString separated_digits_hint = QStringLiteral("si scrive 1000 e non 1.000");

// Resident size (Windows: the working set) once the allocator has handed
// its free pages back, so that the figure follows live memory rather than
// where freed blocks happen to lie. A reading that fails ends the test
// program: a zero would pass every growth check.
long resident_bytes() {
#ifdef Q_OS_WIN
    _heapmin();
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) == FALSE ||
        counters.WorkingSetSize == 0) {
        qFatal("GetProcessMemoryInfo failed: error %lu", GetLastError());
    }
    return static_cast<long>(counters.WorkingSetSize);
#else
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long pages_total = 0;
    long pages_resident = 0;
    statm >> pages_total >> pages_resident;
    if (!statm || pages_resident == 0) {
        qFatal("could not read the resident size from /proc/self/statm");
    }
    return pages_resident * sysconf(_SC_PAGESIZE);
#endif
}

QString show(const Captions& c) {
    return QStringLiteral("[%1] [%2] [%3]").arg(c.count, c.row, c.input);
}

QString abbreviated(const QString& text) {
    constexpr qsizetype shown = 40;
    return text.size() <= shown
               ? text
               : text.left(shown) + QStringLiteral("... (%1 chars)").arg(text.size());
}

enum class Action {
    PointClick,
    ControlClick,
    EdgeClick,
    OtherButtonClick,
    DraggedClick,
    DoubleClick,
    ModeByMouse,
    ModeByKeyboard,
    Typing,
    EditingKey,
};

// Roughly a quarter of all events end up as clicks on a blank point.
constexpr std::array action_weights{30.0, 18.0, 5.0, 3.0, 3.0, 2.0, 6.0, 6.0, 17.0, 10.0};

class Soak {
  public:
    Soak(Form1& form, std::uint64_t seed);
    Soak(const Soak&) = delete;
    Soak& operator=(const Soak&) = delete;
    ~Soak() = default;

    // One event and its checks; false once something is wrong.
    bool random_event();
    // Manual mode, `entry` typed into Text1, then a click on a blank point.
    bool enter_and_click(const QString& entry);
    // What must hold at the end of a run long enough to mean something.
    bool check_run_covered_everything();

    void begin_event(int index) { m_index = index; }
    [[nodiscard]] const QString& failure() const { return m_failure; }
    [[nodiscard]] QString recent_events() const;
    [[nodiscard]] QString summary() const;

  private:
    [[nodiscard]] Captions captions() const { return testing_support::captions(m_form); }
    [[nodiscard]] QStringList all_label_texts() const;
    [[nodiscard]] bool is_blank(QPoint at) const;
    [[nodiscard]] QWidget* target_at(QPoint at) const;
    [[nodiscard]] QPoint point_in(const QRect& rect);
    [[nodiscard]] QPoint point_in_window();
    template <class T>
    T uniform(T low, T high) {
        if constexpr (std::is_floating_point_v<T>) {
            return std::uniform_real_distribution<T>(low, high)(m_rng);
        } else {
            return std::uniform_int_distribution<T>(low, high)(m_rng);
        }
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }

    void note(const QString& what);
    bool fail(const QString& why);

    bool click(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, bool twice);
    bool dragged_click(QPoint from, QPoint to);
    bool mode_by_mouse();
    bool mode_by_keyboard();
    bool typing();
    bool handle_too_long(qsizetype attempted_length);
    bool editing_key();
    bool key(QWidget* to, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& what);
    bool focus_text1();
    void type(const QString& text);

    bool check_always();
    bool check_nothing_started(const QStringList& labels_before);
    bool check_click_cycle(const QStringList& labels_before, bool manual, const QString& entry);
    bool check_captions_agree(std::optional<std::uint32_t> expected_y);
    bool handle_refusal(const QStringList& labels_before, const QString& entry,
                        entry_model::Verdict why);
    bool check_no_stray_window();

    Form1& m_form;
    // The widget the controls sit on; a blank point of the window is on it.
    QWidget* m_layout_area;
    QRadioButton* m_option1;
    QRadioButton* m_option2;
    QLineEdit* m_text1;
    std::vector<QWidget*> m_controls;
    std::vector<QLabel*> m_labels;
    std::mt19937_64 m_rng;
    soak::EntryGenerator m_entries{m_rng};
    std::discrete_distribution<int> m_actions{action_weights.begin(), action_weights.end()};

    StrayWindowWatchdog m_watchdog;

    int m_index = 0;
    QString m_failure;
    std::deque<QString> m_recent;

    std::map<QString, int> m_clicks_on;  // by control name
    // Fixed size, so that the soak's own bookkeeping does not grow with the run.
    std::bitset<65536> m_random_words;
    int m_random_cycles = 0;
    int m_random_unchanged = 0;
    int m_manual_cycles = 0;
    int m_refusals = 0;
    int m_too_long = 0;
    int m_keyboard_mode_changes = 0;
};

Soak::Soak(Form1& form, std::uint64_t seed)
    : m_form(form),
      m_layout_area(form.scroll_area()->widget()),
      m_option1(control<QRadioButton>(form, u"Option1")),
      m_option2(control<QRadioButton>(form, u"Option2")),
      m_text1(control<QLineEdit>(form, u"Text1")),
      m_rng(seed),
      m_watchdog(form, std::chrono::milliseconds(100)) {
    for (const ControlRow& item : form1_controls) {
        QWidget* widget = control(m_form, name_of(item));
        m_controls.push_back(widget);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            m_labels.push_back(label);
        }
    }
}

QStringList Soak::all_label_texts() const {
    QStringList texts;
    for (const QLabel* label : m_labels) {
        texts << label->text();
    }
    return texts;
}

// Blank by the controls' boxes, not by Qt's hit testing, so a control that
// stopped taking the mouse shows up as a click that should not have counted.
bool Soak::is_blank(QPoint at) const {
    if (!m_form.rect().contains(at)) {
        return false;
    }
    for (const QWidget* control : m_controls) {
        if (control->geometry().contains(at)) {
            return false;
        }
    }
    return true;
}

QWidget* Soak::target_at(QPoint at) const {
    QWidget* child = m_form.childAt(at);
    return child != nullptr ? child : &m_form;
}

QPoint Soak::point_in(const QRect& rect) {
    return {uniform(rect.left(), rect.right()), uniform(rect.top(), rect.bottom())};
}

QPoint Soak::point_in_window() {
    return point_in(m_form.rect());
}

void Soak::note(const QString& what) {
    m_recent.push_back(QStringLiteral("#%1 %2").arg(m_index).arg(what));
    if (m_recent.size() > 24) {
        m_recent.pop_front();
    }
}

bool Soak::fail(const QString& why) {
    if (m_failure.isEmpty()) {
        // A window closed by the watchdog explains whatever went wrong next.
        m_failure = m_watchdog.strays().isEmpty()
                        ? QStringLiteral("event %1: %2").arg(m_index).arg(why)
                        : QStringLiteral(
                              "event %1: unexpected window(s) %2, closed by the "
                              "watchdog; then: %3")
                              .arg(m_index)
                              .arg(m_watchdog.strays().join(u", "), why);
    }
    return false;
}

QString Soak::recent_events() const {
    QString text;
    for (const QString& line : m_recent) {
        text += QStringLiteral("  ") + line + u'\n';
    }
    return text;
}

QString Soak::summary() const {
    QString clicks;
    for (const auto& [name, count] : m_clicks_on) {
        clicks += QStringLiteral(" %1:%2").arg(name).arg(count);
    }
    return QStringLiteral(
               "click cycles: %1 random (%2 distinct words), %3 manual, %4 refused; "
               "entries too long for Text1 %9; keyboard mode changes %5; long entries %6; "
               "non-ASCII entries %7; clicks on controls:%8")
        .arg(m_random_cycles)
        .arg(m_random_words.count())
        .arg(m_manual_cycles)
        .arg(m_refusals)
        .arg(m_keyboard_mode_changes)
        .arg(m_entries.long_entries())
        .arg(m_entries.non_ascii_entries())
        .arg(clicks)
        .arg(m_too_long);
}

bool Soak::random_event() {
    bool ok = false;
    switch (static_cast<Action>(m_actions(m_rng))) {
        case Action::PointClick: {
            const Qt::KeyboardModifiers modifiers =
                chance(0.05) ? Qt::KeyboardModifiers(Qt::ShiftModifier) : Qt::NoModifier;
            ok = click(point_in_window(), Qt::LeftButton, modifiers, false);
            break;
        }
        case Action::ControlClick: {
            const std::size_t i = uniform<std::size_t>(0, m_controls.size() - 1);
            // Either where the control is now or the box the layout gives
            // it; the two differ for auto-sized labels that hold text.
            const QRect box =
                chance(0.7) ? m_controls[i]->geometry() : layout_pixels(form1_controls.at(i).box);
            ok = click(point_in(box), Qt::LeftButton, Qt::NoModifier, false);
            break;
        }
        case Action::EdgeClick: {
            // On a control's outermost pixels or just past them.
            const QRect box =
                m_controls[uniform<std::size_t>(0, m_controls.size() - 1)]->geometry();
            const int x = chance(0.5) ? box.left() + uniform(-1, 0) : box.right() + uniform(0, 1);
            const int y = chance(0.5) ? box.top() + uniform(-1, 0) : box.bottom() + uniform(0, 1);
            const QPoint at = chance(0.5) ? QPoint(x, uniform(box.top(), box.bottom()))
                                          : QPoint(uniform(box.left(), box.right()), y);
            ok = click(at, Qt::LeftButton, Qt::NoModifier, false);
            break;
        }
        case Action::OtherButtonClick:
            ok = click(point_in_window(), chance(0.5) ? Qt::RightButton : Qt::MiddleButton,
                       Qt::NoModifier, false);
            break;
        case Action::DraggedClick: {
            const QPoint from = point_in_window();
            const QPoint to =
                chance(0.2) ? QPoint(uniform(-40, m_form.width() + 40), -3) : point_in_window();
            ok = dragged_click(from, to);
            break;
        }
        case Action::DoubleClick:
            ok = click(point_in_window(), Qt::LeftButton, Qt::NoModifier, true);
            break;
        case Action::ModeByMouse:
            ok = mode_by_mouse();
            break;
        case Action::ModeByKeyboard:
            ok = mode_by_keyboard();
            break;
        case Action::Typing:
            ok = typing();
            break;
        case Action::EditingKey:
            ok = editing_key();
            break;
    }
    return ok && check_always();
}

bool Soak::click(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, bool twice) {
    QWidget* target = target_at(at);
    const bool blank = button == Qt::LeftButton && is_blank(at);
    note(QStringLiteral("%1%2 click at (%3, %4) on %5")
             .arg(twice ? QStringLiteral("double ") : QString(),
                  button == Qt::LeftButton    ? QStringLiteral("left")
                  : button == Qt::RightButton ? QStringLiteral("right")
                                              : QStringLiteral("middle"))
             .arg(at.x())
             .arg(at.y())
             .arg(target == m_layout_area ? QStringLiteral("the window") : target->objectName()));
    if (target != m_layout_area) {
        ++m_clicks_on[target->objectName()];
    }
    const QStringList labels_before = all_label_texts();
    const bool manual = m_option2->isChecked();
    const QString entry = m_text1->text();
    const QPoint local = target->mapFrom(&m_form, at);
    QTest::mouseClick(target, button, modifiers, local);
    if (twice) {
        // Qt delivers a double click as a second press, the double-click
        // event and a second release; QTest::mouseDClick sends only the
        // middle one and leaves the button down.
        QTest::mousePress(target, button, modifiers, local);
        QTest::mouseDClick(target, button, modifiers, local);
        QTest::mouseRelease(target, button, modifiers, local);
    }
    return blank ? check_click_cycle(labels_before, manual, entry)
                 : check_nothing_started(labels_before);
}

// A press and its release at another point go to the widget that took the
// press, as Qt's implicit grab delivers them.
bool Soak::dragged_click(QPoint from, QPoint to) {
    QWidget* target = target_at(from);
    const bool blank = is_blank(from) && is_blank(to);
    note(QStringLiteral("press at (%1, %2) on %3, release at (%4, %5)")
             .arg(from.x())
             .arg(from.y())
             .arg(target == m_layout_area ? QStringLiteral("the window") : target->objectName())
             .arg(to.x())
             .arg(to.y()));
    const QStringList labels_before = all_label_texts();
    const bool manual = m_option2->isChecked();
    const QString entry = m_text1->text();
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(&m_form, from));
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(&m_form, to));
    return blank ? check_click_cycle(labels_before, manual, entry)
                 : check_nothing_started(labels_before);
}

bool Soak::mode_by_mouse() {
    QRadioButton* option = chance(0.5) ? m_option1 : m_option2;
    if (!click(option->geometry().center(), Qt::LeftButton, Qt::NoModifier, false)) {
        return false;
    }
    if (!option->isChecked()) {
        return fail(QStringLiteral("a click on the middle of %1 did not select it")
                        .arg(option->objectName()));
    }
    return true;
}

bool Soak::key(QWidget* to, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& what) {
    note(QStringLiteral("key %1 to %2")
             .arg(what,
                  to->objectName().isEmpty() ? QStringLiteral("the window") : to->objectName()));
    const QStringList labels_before = all_label_texts();
    const bool manual = m_option2->isChecked();
    const QString entry = m_text1->text();
    QTest::keyClick(to, key, modifiers);
    // Enter, with no modifier but the keypad's, runs a cycle as a click on a
    // blank point does; no other key does.
    const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter) &&
                       (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
    return enter ? check_click_cycle(labels_before, manual, entry)
                 : check_nothing_started(labels_before);
}

// Arrows move the selection inside the option group; space selects the
// focused option.
bool Soak::mode_by_keyboard() {
    QWidget* focus = QApplication::focusWidget();
    auto* focused = qobject_cast<QRadioButton*>(focus);
    if (focused == nullptr) {
        // Reach the group first, as a keyboard user does.
        const bool forward = chance(0.5);
        return key(focus != nullptr ? focus : &m_form, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                   Qt::NoModifier, forward ? QStringLiteral("Tab") : QStringLiteral("Backtab"));
    }
    QRadioButton* other = focused == m_option1 ? m_option2 : m_option1;
    const bool option2_before = m_option2->isChecked();
    switch (uniform(0, 4)) {
        case 0:
            if (!key(focused, Qt::Key_Space, Qt::NoModifier, QStringLiteral("Space"))) {
                return false;
            }
            if (!focused->isChecked()) {
                return fail(QStringLiteral("Space did not select the focused %1")
                                .arg(focused->objectName()));
            }
            break;
        default: {
            // Each arrow selects the neighbour before or after in the group,
            // wrapping round; with two options that is always the other one.
            struct Arrow {
                Qt::Key key;
                const char* name;
            };
            static const std::array arrows{Arrow{Qt::Key_Up, "Up"}, Arrow{Qt::Key_Down, "Down"},
                                           Arrow{Qt::Key_Left, "Left"},
                                           Arrow{Qt::Key_Right, "Right"}};
            const Arrow& arrow = arrows.at(uniform<std::size_t>(0, arrows.size() - 1));
            if (!key(focused, arrow.key, Qt::NoModifier, QString::fromLatin1(arrow.name))) {
                return false;
            }
            if (!other->isChecked() || QApplication::focusWidget() != other) {
                return fail(QStringLiteral("%1 from %2 did not select and focus %3")
                                .arg(QString::fromLatin1(arrow.name), focused->objectName(),
                                     other->objectName()));
            }
            break;
        }
    }
    if (m_option2->isChecked() != option2_before) {
        ++m_keyboard_mode_changes;
    }
    return true;
}

bool Soak::focus_text1() {
    if (QApplication::focusWidget() == m_text1) {
        return true;
    }
    // A click inside Text1, away from where the caption above overlaps it.
    QPoint at = point_in(m_text1->geometry().adjusted(2, 2, -2, -2));
    if (target_at(at) != m_text1) {
        at = m_text1->geometry().center();
    }
    if (!click(at, Qt::LeftButton, Qt::NoModifier, false)) {
        return false;
    }
    if (QApplication::focusWidget() != m_text1) {
        return fail(QStringLiteral("a click on Text1 did not give it the focus"));
    }
    return true;
}

// ASCII goes through keyClicks, one key per character; other characters
// arrive as key events carrying their text, as from an input method. Now
// and then, and always past two thousand characters (each keystroke lays
// the whole entry out again), the entry comes in pieces of up to a thousand
// characters, as an input method commits composed text.
void Soak::type(const QString& text) {
    constexpr qsizetype longest_typed = 2'000;
    constexpr qsizetype piece = 1'000;
    if (text.size() > longest_typed || chance(0.05)) {
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype length = std::min(piece, text.size() - start);
            if (text.at(start + length - 1).isHighSurrogate() && start + length < text.size()) {
                ++length;  // keep a surrogate pair together
            }
            const QString composed = text.mid(start, length);
            QTest::sendKeyEvent(QTest::Press, m_text1, Qt::Key_unknown, composed, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, m_text1, Qt::Key_unknown, composed, Qt::NoModifier);
            start += length;
        }
        return;
    }
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end).unicode() < 0x80) {
            ++end;
        }
        if (end > start) {
            QTest::keyClicks(m_text1, text.mid(start, end - start));
            start = end;
            continue;
        }
        const qsizetype length = text.at(start).isHighSurrogate() ? 2 : 1;
        const QString character = text.mid(start, length);
        QTest::sendKeyEvent(QTest::Press, m_text1, Qt::Key_unknown, character, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, m_text1, Qt::Key_unknown, character, Qt::NoModifier);
        start += length;
    }
}

bool Soak::typing() {
    if (!focus_text1()) {
        return false;
    }
    const bool replace = chance(0.6);
    const QString entry = m_entries.next();
    note(QStringLiteral("%1 \"%2\" into Text1")
             .arg(replace ? QStringLiteral("select all and type") : QStringLiteral("type"),
                  abbreviated(entry)));
    const QStringList labels_before = all_label_texts();
    const qsizetype kept = replace ? 0 : m_text1->text().size();
    if (replace) {
        QTest::keyClick(m_text1, Qt::Key_A, Qt::ControlModifier);
    }
    type(entry);
    return handle_too_long(kept + entry.size()) && check_nothing_started(labels_before);
}

// Appended entries can add up to more than Text1 holds; the edit that would
// go past it is refused whole with a warning, which is closed here.
bool Soak::handle_too_long(qsizetype attempted_length) {
    QCoreApplication::processEvents();
    if (m_text1->text().size() > coincidenze::entry_length_limit) {
        return fail(QStringLiteral("Text1 holds %1 characters").arg(m_text1->text().size()));
    }
    QMessageBox* box = m_form.refusal_message();
    if (box == nullptr) {
        return true;
    }
    if (attempted_length <= coincidenze::entry_length_limit) {
        return fail(QStringLiteral("a warning opened for typing %1 characters into Text1")
                        .arg(attempted_length));
    }
    ++m_too_long;
    note(QStringLiteral("close the warning \"%1\"").arg(box->windowTitle()));
    box->reject();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_form.refusal_message() != nullptr) {
        return fail(QStringLiteral("the warning about a long entry did not close"));
    }
    return true;
}

bool Soak::editing_key() {
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    };
    static const std::array keys{
        Key{Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
        Key{Qt::Key_Delete, Qt::NoModifier, "Delete"},
        Key{Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
        Key{Qt::Key_Home, Qt::NoModifier, "Home"},
        Key{Qt::Key_End, Qt::ShiftModifier, "Shift+End"},
        Key{Qt::Key_Left, Qt::NoModifier, "Left"},
        Key{Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
        Key{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z"},
        Key{Qt::Key_Return, Qt::NoModifier, "Return"},
        Key{Qt::Key_Enter, Qt::KeypadModifier, "Enter"},
        Key{Qt::Key_Escape, Qt::NoModifier, "Escape"},
        Key{Qt::Key_Tab, Qt::NoModifier, "Tab"},
        Key{Qt::Key_Space, Qt::NoModifier, "Space"},
    };
    QWidget* focus = QApplication::focusWidget();
    QWidget* to = focus != nullptr ? focus : &m_form;
    if (chance(0.15)) {
        // Clearing: select all, then delete.
        return key(to, Qt::Key_A, Qt::ControlModifier, QStringLiteral("Ctrl+A")) &&
               key(to, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("Delete"));
    }
    const Key& chosen = keys.at(uniform<std::size_t>(0, keys.size() - 1));
    return key(to, chosen.key, chosen.modifiers, QString::fromLatin1(chosen.name));
}

bool Soak::enter_and_click(const QString& entry) {
    if (!m_option2->isChecked() &&
        !click(m_option2->geometry().center(), Qt::LeftButton, Qt::NoModifier, false)) {
        return false;
    }
    if (!focus_text1()) {
        return false;
    }
    note(QStringLiteral("select all and type \"%1\" into Text1").arg(abbreviated(entry)));
    const QStringList labels_before = all_label_texts();
    QTest::keyClick(m_text1, Qt::Key_A, Qt::ControlModifier);
    type(entry);
    if (!check_nothing_started(labels_before)) {
        return false;
    }
    QPoint at = point_in_window();
    while (!is_blank(at)) {
        at = point_in_window();
    }
    return click(at, Qt::LeftButton, Qt::NoModifier, false) && check_always();
}

bool Soak::check_always() {
    if (m_option1->isChecked() == m_option2->isChecked()) {
        return fail(QStringLiteral("Option1 and Option2 are both %1")
                        .arg(m_option1->isChecked() ? QStringLiteral("selected")
                                                    : QStringLiteral("clear")));
    }
    if (m_form.refusal_message() != nullptr) {
        return fail(QStringLiteral("a refusal message is open after the event"));
    }
    return check_no_stray_window();
}

bool Soak::check_no_stray_window() {
    // Let queued work run (paints, deferred deletes, the watchdog's timer).
    QCoreApplication::processEvents();
    if (!m_watchdog.sweep() || !m_watchdog.strays().isEmpty()) {
        return fail(QStringLiteral("nothing else went wrong"));
    }
    return true;
}

bool Soak::check_nothing_started(const QStringList& labels_before) {
    if (m_form.refusal_message() != nullptr) {
        return fail(QStringLiteral("a refusal message opened without a click on a blank point"));
    }
    if (all_label_texts() != labels_before) {
        return fail(QStringLiteral("a caption changed without a click on a blank point: %1")
                        .arg(show(captions())));
    }
    return check_no_stray_window();
}

bool Soak::check_click_cycle(const QStringList& labels_before, bool manual, const QString& entry) {
    if (!manual) {
        ++m_random_cycles;
        if (m_form.refusal_message() != nullptr) {
            return fail(QStringLiteral("random mode refused a click"));
        }
        if (!check_captions_agree(std::nullopt)) {
            return false;
        }
        // The same word twice in a row is possible but rare; the end of the
        // run checks that it stayed rare, which a click that started no
        // cycle would not.
        const bool unchanged = all_label_texts() == labels_before;
        m_random_unchanged += unchanged ? 1 : 0;
        const std::uint32_t y = *word_model::word_shown(captions().input.toStdString());
        if (y > 65534U) {
            return fail(
                QStringLiteral("random mode shows Y = %1%2; random words stop at 65534")
                    .arg(y)
                    .arg(unchanged ? QStringLiteral(" (the caption did not change)") : QString()));
        }
        m_random_words.set(y);
        return true;
    }
    ++m_manual_cycles;
    // What the click must do with the entry, from the model alone.
    const entry_model::Outcome expected = entry_model::outcome_of(entry);
    if (expected.verdict != entry_model::Verdict::Accepted) {
        return handle_refusal(labels_before, entry, expected.verdict);
    }
    if (m_form.refusal_message() != nullptr) {
        return fail(QStringLiteral("the entry \"%1\" was refused; it reads to %2")
                        .arg(abbreviated(entry))
                        .arg(expected.word));
    }
    return check_captions_agree(expected.word);
}

bool Soak::check_captions_agree(std::optional<std::uint32_t> expected_y) {
    const Captions now = captions();
    const std::optional<std::uint32_t> y = word_model::word_shown(now.input.toStdString());
    if (!y) {
        return fail(QStringLiteral("Label4 does not show a word: %1").arg(show(now)));
    }
    if (expected_y && *y != *expected_y) {
        return fail(QStringLiteral("Label4 shows Y = %1, Text1 reads to %2: %3")
                        .arg(*y)
                        .arg(*expected_y)
                        .arg(show(now)));
    }
    const std::optional<word_model::Digits> digits =
        word_model::digits_shown(now.row.toStdString());
    if (!digits) {
        return fail(QStringLiteral("Label1 is not a row of sixteen digits: %1").arg(show(now)));
    }
    if (*digits != word_model::digits_of(*y)) {
        return fail(QStringLiteral("Label1 is not the row of Y = %1 (%2): %3")
                        .arg(*y)
                        .arg(QString::fromStdString(word_model::row_of(*y)), show(now)));
    }
    const QString count = count_prefix + QString::number(word_model::coincidences_of(*digits));
    if (now.count != count) {
        return fail(QStringLiteral("Label21 does not count the row's coincidences (%1): %2")
                        .arg(count, show(now)));
    }
    return true;
}

bool Soak::handle_refusal(const QStringList& labels_before, const QString& entry,
                          entry_model::Verdict why) {
    ++m_refusals;
    QMessageBox* box = m_form.refusal_message();
    if (box == nullptr) {
        return fail(QStringLiteral("the entry \"%1\" was not refused").arg(abbreviated(entry)));
    }
    // Only digits parted by marks get the hint to write them alone.
    if (box->text().contains(separated_digits_hint) !=
        (why == entry_model::Verdict::DigitsSeparated)) {
        return fail(QStringLiteral("the entry \"%1\" was refused with the wrong message: %2")
                        .arg(abbreviated(entry), box->text()));
    }
    if (!box->isVisible() || box->windowModality() != Qt::WindowModal ||
        QApplication::activeModalWidget() != box) {
        return fail(QStringLiteral("the refusal message is not a shown, window-modal box"));
    }
    if (all_label_texts() != labels_before) {
        return fail(QStringLiteral("a refused entry changed a caption: %1").arg(show(captions())));
    }
    QPointer<QMessageBox> watched(box);
    // The box takes the focus once it is shown, before anyone can answer it.
    QCoreApplication::processEvents();
    switch (uniform(0, 3)) {
        case 0:
            note(QStringLiteral("close the refusal with Escape"));
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case 1:
            note(QStringLiteral("close the refusal with Return"));
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case 2:
            note(QStringLiteral("close the refusal with a click on OK"));
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            break;
        default:
            note(QStringLiteral("close the refusal with reject()"));
            box->reject();
            break;
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Read the guard once: its null test and a later -> would each read it
    // afresh, so nothing ties the pointer used to the pointer tested.
    const QMessageBox* const left_over = watched.data();
    if (m_form.refusal_message() != nullptr || (left_over != nullptr && left_over->isVisible())) {
        return fail(QStringLiteral("the refusal message did not close"));
    }
    if (left_over != nullptr) {
        return fail(QStringLiteral("the closed refusal message was not deleted"));
    }
    if (QApplication::activeModalWidget() != nullptr) {
        return fail(QStringLiteral("a modal window is still up after the refusal closed"));
    }
    if (QApplication::focusWidget() != m_text1) {
        return fail(QStringLiteral("after the refusal the focus is on %1, not Text1")
                        .arg(QApplication::focusWidget() != nullptr
                                 ? QApplication::focusWidget()->objectName()
                                 : QStringLiteral("nothing")));
    }
    if (m_text1->text() != entry) {
        return fail(QStringLiteral("the refusal changed the entry"));
    }
    if (!m_text1->hasSelectedText() || m_text1->selectedText() != entry) {
        return fail(QStringLiteral("after the refusal the entry is not all selected"));
    }
    if (all_label_texts() != labels_before) {
        return fail(QStringLiteral("closing the refusal changed a caption"));
    }
    return true;
}

bool Soak::check_run_covered_everything() {
    for (QWidget* control : m_controls) {
        if (m_clicks_on[control->objectName()] == 0) {
            return fail(QStringLiteral("no click landed on %1").arg(control->objectName()));
        }
    }
    if (m_random_cycles == 0 || m_manual_cycles == 0 || m_refusals == 0 ||
        m_keyboard_mode_changes == 0 || m_entries.long_entries() == 0 ||
        m_entries.non_ascii_entries() == 0) {
        return fail(QStringLiteral("the run missed a kind of event: ") + summary());
    }
    if (m_random_unchanged > std::max(3, m_random_cycles / 100)) {
        return fail(QStringLiteral("%1 of %2 random-mode clicks left the captions as they were")
                        .arg(m_random_unchanged)
                        .arg(m_random_cycles));
    }
    // A generator stuck on one word would still pass every per-click check.
    if (m_random_words.count() < 10) {
        return fail(QStringLiteral("random mode drew only %1 distinct words in %2 clicks")
                        .arg(m_random_words.count())
                        .arg(m_random_cycles));
    }
    return true;
}

}  // namespace

// The offscreen platform warns about every message box it shows; hundreds of
// refusals would use up QtTest's message allowance and hide the summary.
QtMessageHandler qtest_message_handler = nullptr;

void drop_offscreen_size_hint_warning(QtMsgType type, const QMessageLogContext& context,
                                      const QString& message) {
    if (type == QtWarningMsg &&
        message == QLatin1String("This plugin does not support propagateSizeHints()")) {
        return;
    }
    qtest_message_handler(type, context, message);
}

class Form1SoakTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void random_events_keep_the_captions_consistent();
    void repeated_large_pastes_keep_memory_bounded();

  private:
    std::uint64_t m_seed = default_seed;
    int m_event_count = default_event_count;
};

void Form1SoakTest::initTestCase() {
    qtest_message_handler = qInstallMessageHandler(drop_offscreen_size_hint_warning);
    if (const QByteArray seed = qgetenv("COINCIDENZE_SOAK_SEED"); !seed.isEmpty()) {
        bool ok = false;
        m_seed = seed.toULongLong(&ok, 0);
        QVERIFY2(ok, "COINCIDENZE_SOAK_SEED is not a number");
    }
    if (const QByteArray events = qgetenv("COINCIDENZE_SOAK_EVENTS"); !events.isEmpty()) {
        bool ok = false;
        m_event_count = events.toInt(&ok, 0);
        QVERIFY2(ok && m_event_count > 0, "COINCIDENZE_SOAK_EVENTS is not a positive number");
    }
    qInfo("soak seed 0x%016llx, %d events (COINCIDENZE_SOAK_SEED / COINCIDENZE_SOAK_EVENTS)",
          static_cast<unsigned long long>(m_seed), m_event_count);
}

void Form1SoakTest::cleanupTestCase() {
    qInstallMessageHandler(qtest_message_handler);
}

void Form1SoakTest::random_events_keep_the_captions_consistent() {
    Form1 form;
    // Large enough for every control, without a window manager to maximise.
    int right = 0;
    int bottom = 0;
    for (const ControlRow& item : form1_controls) {
        right = std::max(right, layout_pixels(item.box).right() + 1);
        bottom = std::max(bottom, layout_pixels(item.box).bottom() + 1);
    }
    form.resize(right + 48, bottom + 48);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    Soak soak(form, m_seed);
    long rss_after_warm_up = 0;
    int index = 0;
    const auto stop = [&] {
        return QStringLiteral("%1\nseed 0x%2; the last events:\n%3")
            .arg(soak.failure())
            .arg(m_seed, 16, 16, QLatin1Char('0'))
            .arg(soak.recent_events());
    };

    // The warm-up starts with every listed entry and, twice, the longest
    // entry Text1 holds, so that the largest text layout and undo record of
    // the run exist before the first memory sample. The undo record is left
    // to the window to keep bounded.
    QStringList warm_up_entries = soak::listed_entries();
    const QString longest =
        QString(coincidenze::entry_length_limit - 5, u'0') + QStringLiteral("12345");
    warm_up_entries.insert(1, longest);
    warm_up_entries.insert(2, longest);
    for (const QString& entry : warm_up_entries) {
        soak.begin_event(index++);
        QVERIFY2(soak.enter_and_click(entry), qPrintable(stop()));
    }
    for (; index < m_event_count; ++index) {
        if (index == warm_up_events) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            rss_after_warm_up = resident_bytes();
        }
        soak.begin_event(index);
        if (!soak.random_event()) {
            QFAIL(qPrintable(stop()));
        }
    }
    qInfo("%s", qPrintable(soak.summary()));

    if (m_event_count >= full_run_events) {
        QVERIFY2(soak.check_run_covered_everything(), qPrintable(soak.failure()));
    }
    if (m_event_count > warm_up_events) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const long growth = resident_bytes() - rss_after_warm_up;
        qInfo("resident size grew by %ld KiB after the warm-up", growth / 1024);
        if constexpr (rss_is_meaningful) {
            QVERIFY2(growth <= rss_growth_limit,
                     qPrintable(QStringLiteral("resident size grew by %1 KiB").arg(growth / 1024)));
        }
    }
}

// Large pastes through the clipboard and the paste shortcut, one after the
// other, as a user repeats them: Qt's undo record of the text box would keep
// every pasted and replaced character. Nothing here clears it.
void Form1SoakTest::repeated_large_pastes_keep_memory_bounded() {
    constexpr int warm_up_pastes = 12;
    constexpr int measured_pastes = 240;
    constexpr int refused_every = 20;
    constexpr long paste_growth_limit = 2L << 20;

    TestWindow window;
    Form1& form = *window.form();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* text1 = control<QLineEdit>(form, u"Text1");
    text1->setFocus();

    const QString limit = QString(coincidenze::entry_length_limit - 5, u'0');
    const std::array fitting{limit + QStringLiteral("11111"), limit + QStringLiteral("22222")};
    const QString million = QString(1'000'000, u'0') + QStringLiteral("255");
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto paste = [&](const QString& clip) {
        clipboard->setText(clip);
        text1->selectAll();
        QTest::keySequence(text1, QKeySequence::Paste);
        QCoreApplication::processEvents();
    };
    int refused = 0;
    const auto paste_round = [&](int i) {
        if (i % refused_every == refused_every - 1) {
            const QString before = text1->text();
            paste(million);
            QMessageBox* box = form.refusal_message();
            QVERIFY2(box != nullptr, "a million-character paste was not refused");
            QCOMPARE(text1->text(), before);
            box->reject();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ++refused;
            return;
        }
        const QString& clip = fitting.at(static_cast<std::size_t>(i % 2));
        paste(clip);
        QCOMPARE(text1->text(), clip);
    };

    for (int i = 0; i < warm_up_pastes; ++i) {
        paste_round(i);
    }
    const long before = resident_bytes();
    for (int i = 0; i < measured_pastes; ++i) {
        paste_round(i);
    }
    const long growth = resident_bytes() - before;
    qInfo("%d pastes of %lld characters (%d of a million refused): resident size grew by %ld KiB",
          measured_pastes, static_cast<long long>(fitting.front().size()), refused, growth / 1024);
    // The last paste can still be taken back.
    QVERIFY(text1->isUndoAvailable());
    const QString leftovers = window.leftovers();
    QVERIFY2(leftovers.isEmpty(), qPrintable("left behind: " + leftovers));
    if constexpr (rss_is_meaningful) {
        QVERIFY2(growth <= paste_growth_limit,
                 qPrintable(QStringLiteral("resident size grew by %1 KiB").arg(growth / 1024)));
    }
}

std::unique_ptr<QObject> coincidenze::testing_support::make_window_test(
    coincidenze::Form1& /*started*/) {
    return std::make_unique<Form1SoakTest>();
}

#include "form1_soak_test.moc"
