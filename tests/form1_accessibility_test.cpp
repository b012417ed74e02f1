// What a screen reader finds in the window, read in-process through Qt's
// accessibility interfaces. The offscreen platform has no accessibility
// bridge, so QAccessible is not active and no change events are sent here
// (form1_announcement_test switches them on); the interfaces themselves are
// live views of the widgets.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QtTest>
#include <cstdint>
#include <limits>
#include <memory>

#include "layout/form1_layout.hpp"
#include "tests/support/form1_support.hpp"
#include "tests/support/window_test.hpp"
#include "window/form1.hpp"

using coincidenze::ControlKind;
using coincidenze::ControlRow;
using coincidenze::Form1;
using coincidenze::form1_control_index;
using coincidenze::form1_controls;
using namespace coincidenze::testing_support;

namespace {

// The caption above Text1, which names it for a screen reader.
constexpr std::string_view text1_caption = form1_controls[form1_control_index("Label15")].text;

// A reader speaks a control's description after its name each time the
// focus lands on it: past this many characters it keeps the user from the
// next key. The window's is heard once, when it opens.
constexpr qsizetype control_description_limit = 120;
constexpr qsizetype window_description_limit = 300;

QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QAccessible::Role role_of(ControlKind kind) {
    switch (kind) {
        case ControlKind::OptionButton:
            return QAccessible::RadioButton;
        case ControlKind::TextBox:
            return QAccessible::EditableText;
        case ControlKind::Label:
            break;
    }
    return QAccessible::StaticText;
}

// What a reader hears besides a control's name: the table's description; an
// option button first says what its group chooses and its place in the group,
// counted from the top as the group is drawn.
QString expected_description(const ControlRow& row) {
    QString own = utf8(row.accessible_description);
    if (row.kind != ControlKind::OptionButton) {
        return own;
    }
    int place = 1;
    int options = 0;
    for (const ControlRow& other : form1_controls) {
        if (other.kind == ControlKind::OptionButton) {
            ++options;
            place += other.box.top < row.box.top ? 1 : 0;
        }
    }
    return QStringLiteral("%1, %2 di %3. %4")
        .arg(utf8(coincidenze::mode_group_purpose), QString::number(place),
             QString::number(options), own);
}

QString describe(QAccessibleInterface* iface) {
    if (iface == nullptr) {
        return QStringLiteral("nothing");
    }
    return QStringLiteral("%1 \"%2\"")
        .arg(
            QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(iface->role())),
            iface->text(QAccessible::Name));
}

}  // namespace

class Form1AccessibilityTest : public WindowTest {
    Q_OBJECT

  private slots:
    void controls_are_named_data();
    void controls_are_named();
    void descriptions_say_what_a_user_needs_data();
    void descriptions_say_what_a_user_needs();
    void text_box_is_labelled_by_its_caption();
    void window_holds_every_control();
    void captions_read_after_a_click_data();
    void captions_read_after_a_click();
    void random_caption_reads_like_the_label();
    void tab_order_data();
    void tab_order();
    void refusal_is_read_and_focus_returns();
    void arrow_keys_move_the_selection_data();
    void arrow_keys_move_the_selection();
    void warning_takes_back_the_keyboard_data();
    void warning_takes_back_the_keyboard();

  private:
    QAccessibleInterface* iface(const QString& name) const {
        return QAccessible::queryAccessibleInterface(find(name));
    }
    QAccessibleInterface* focused() const {
        return QAccessible::queryAccessibleInterface(m_form)->focusChild();
    }
};

// Every row of the layout table, as a reader finds it: labels are named by
// what they show, option buttons by their text, Text1 by its caption.
void Form1AccessibilityTest::controls_are_named_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    // Empty: the label's own text, whatever it shows.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    for (const ControlRow& item : form1_controls) {
        QString name;
        if (item.kind == ControlKind::OptionButton) {
            name = utf8(item.text);
        } else if (item.kind == ControlKind::TextBox) {
            name = utf8(text1_caption);
        }
        QTest::addRow("%s", qPrintable(name_of(item)))
            << name_of(item) << role_of(item.kind) << name << expected_description(item);
    }
}

void Form1AccessibilityTest::controls_are_named() {
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, description);

    QAccessibleInterface* control_iface = iface(control);
    QVERIFY(control_iface != nullptr && control_iface->isValid());
    QCOMPARE(control_iface->role(), role);
    if (auto* label = qobject_cast<QLabel*>(control_iface->object())) {
        QCOMPARE(control_iface->text(QAccessible::Name), label->text());
        QVERIFY(!control_iface->state().focusable);
    } else {
        QCOMPARE(control_iface->text(QAccessible::Name), name);
        QVERIFY(control_iface->state().focusable);
    }
    QCOMPARE(control_iface->text(QAccessible::Description), description);
    QVERIFY(!control_iface->state().invisible);
    QVERIFY(!control_iface->state().disabled);
    if (role == QAccessible::RadioButton) {
        QVERIFY(control_iface->state().checkable);
    }
    if (role == QAccessible::EditableText) {
        QVERIFY(control_iface->state().editable);
        QVERIFY(control_iface->textInterface() != nullptr);
    }
}

void Form1AccessibilityTest::descriptions_say_what_a_user_needs_data() {
    // Empty: the window itself.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<qsizetype>("limit");

    const QString random = utf8(form1_controls[form1_control_index("Option1")].text);
    const QString manual = utf8(form1_controls[form1_control_index("Option2")].text);
    // What opens the window to a user who cannot see it: which program this
    // is, what starts a cycle (a click, the Enter key), where Y comes from
    // (the two options by their names, the entry by its caption) and what a
    // cycle shows.
    QTest::newRow("window: the program, its keys and controls, what it shows")
        << QString()
        << QStringList{QStringLiteral("Correlazione di matrice"),
                       QStringLiteral("clic"),
                       QStringLiteral("Invio"),
                       random,
                       manual,
                       utf8(text1_caption),
                       QStringLiteral("cifre binarie"),
                       QStringLiteral("coincidenze")}
        << window_description_limit;
    QTest::newRow("Option1: random mode, what a click then does")
        << "Option1" << QStringList{QStringLiteral("casuale"), QStringLiteral("clic")}
        << control_description_limit;
    QTest::newRow("Option2: manual mode, a click uses the entry named by its caption")
        << "Option2"
        << QStringList{QStringLiteral("manuale"), QStringLiteral("clic"), utf8(text1_caption)}
        << control_description_limit;
    // The range is the sixteen-digit word's, which the caption cannot show.
    QTest::newRow("Text1: a whole number, its range, the mode that uses it")
        << "Text1"
        << QStringList{QStringLiteral("intero"),
                       QStringLiteral("da 0 a %1").arg(std::numeric_limits<std::uint16_t>::max()),
                       QStringLiteral("manuale")}
        << control_description_limit;
}

// The facts a user who cannot see the window needs, as a reader speaks them
// (from the accessibility interface, not the table), within a length a
// reader gets through before the user's next key.
void Form1AccessibilityTest::descriptions_say_what_a_user_needs() {
    QFETCH(QString, control);
    QFETCH(QStringList, words);
    QFETCH(qsizetype, limit);

    QAccessibleInterface* heard =
        control.isEmpty() ? QAccessible::queryAccessibleInterface(m_form) : iface(control);
    QVERIFY(heard != nullptr);
    const QString description = heard->text(QAccessible::Description);
    for (const QString& word : words) {
        QVERIFY2(description.contains(word),
                 qPrintable(QStringLiteral("\"%1\" lacks \"%2\"").arg(description, word)));
    }
    QVERIFY2(description.size() <= limit, qPrintable(description));
}

// Screen readers announce Text1 with the caption above it.
void Form1AccessibilityTest::text_box_is_labelled_by_its_caption() {
    QAccessibleInterface* text1 = iface(QStringLiteral("Text1"));
    QAccessibleInterface* label15 = iface(QStringLiteral("Label15"));
    const auto labels = text1->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.front().first->object(), label15->object());
    const auto labelled = label15->relations(QAccessible::Labelled);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled.front().first->object(), text1->object());
}

void Form1AccessibilityTest::window_holds_every_control() {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_form);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Form1"));
    // The title names nothing; the description names the program and says
    // how it is used.
    QCOMPARE(window->text(QAccessible::Description),
             utf8(coincidenze::form1_accessible_description));

    // The controls sit together on the scrolling layout area, which lies
    // inside the window.
    QAccessibleInterface* area =
        QAccessible::queryAccessibleInterface(m_form->scroll_area()->widget());
    QVERIFY(area != nullptr);
    QAccessibleInterface* up = area;
    while (up != nullptr && up->object() != m_form) {
        QVERIFY(up->parent() == nullptr || up->parent()->indexOfChild(up) >= 0);
        up = up->parent();
    }
    QVERIFY2(up != nullptr, "the layout area is not inside the window");

    QStringList children;
    for (int i = 0; i < area->childCount(); ++i) {
        QAccessibleInterface* child = area->child(i);
        QVERIFY(child != nullptr);
        QCOMPARE(child->parent()->object(), area->object());
        QCOMPARE(area->indexOfChild(child), i);
        children << child->object()->objectName();
    }
    QStringList controls;
    for (const ControlRow& item : form1_controls) {
        controls << name_of(item);
    }
    children.sort();
    controls.sort();
    QCOMPARE(children, controls);
    // Beside the scrolling area, the window holds the hidden object that
    // announces each cycle.
    QStringList beside;
    for (int i = 0; i < window->childCount(); ++i) {
        beside << window->child(i)->object()->objectName();
    }
    QVERIFY2(beside.contains(QStringLiteral("CycleAnnouncer")), qPrintable(beside.join(u' ')));

    // Pointer-driven readers and magnifiers, going down from the window,
    // find a control where it is drawn. An option's box is its clickable
    // part, indicator and text.
    for (const QString& name : controls) {
        QWidget* widget = find(name);
        const QRect box = iface(name)->rect();
        QVERIFY2(!box.isEmpty(), qPrintable(name));
        QVERIFY2(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).contains(box),
                 qPrintable(name));
        QAccessibleInterface* hit = window;
        while (QAccessibleInterface* deeper = hit->childAt(box.center().x(), box.center().y())) {
            hit = deeper;
        }
        QCOMPARE(hit->object(), m_form->childAt(m_form->mapFromGlobal(box.center())));
    }
}

void Form1AccessibilityTest::captions_read_after_a_click_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("label21");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("label4");
    const QString count = QString::fromUtf8("n\u00b0 coincidenze = ");
    const QString input = QStringLiteral("Numero all'ingresso del calcolatore:  Y =  ");
    QTest::newRow("alternating digits, no pair equal")
        << "43690" << count + "0"
        << "1  0  1  0  1  0  1  0 | 1  0  1  0  1  0  1  0" << input + "43690";
    QTest::newRow("outer digits set, every pair equal")
        << "32769" << count + "8"
        << "1  0  0  0  0  0  0  0 | 0  0  0  0  0  0  0  1" << input + "32769";
    QTest::newRow("leading blanks, low byte set")
        << "   255" << count + "0"
        << "0  0  0  0  0  0  0  0 | 1  1  1  1  1  1  1  1" << input + "255";
    QTest::newRow("largest word") << "65535" << count + "8"
                                  << "1  1  1  1  1  1  1  1 | 1  1  1  1  1  1  1  1"
                                  << input + "65535";
}

// The caption labels keep no name of their own: the interface a reader
// fetched before the click reads the new caption after it.
void Form1AccessibilityTest::captions_read_after_a_click() {
    QFETCH(QString, entry);
    QFETCH(QString, label21);
    QFETCH(QString, label1);
    QFETCH(QString, label4);

    QAccessibleInterface* count = iface(QStringLiteral("Label21"));
    QAccessibleInterface* row = iface(QStringLiteral("Label1"));
    QAccessibleInterface* input = iface(QStringLiteral("Label4"));
    choose_manual_with(entry);
    click_blank();

    QCOMPARE(count->text(QAccessible::Name), label21);
    QCOMPARE(row->text(QAccessible::Name), label1);
    QCOMPARE(input->text(QAccessible::Name), label4);
    // Auto-sized captions grow with their text; a reader's highlight follows.
    QCOMPARE(input->rect().size(), find<QLabel>(QStringLiteral("Label4"))->size());
}

void Form1AccessibilityTest::random_caption_reads_like_the_label() {
    QAccessibleInterface* input = iface(QStringLiteral("Label4"));
    const QString before = input->text(QAccessible::Name);
    click_blank();
    const QString after = input->text(QAccessible::Name);
    QVERIFY(after != before);
    QCOMPARE(after, find<QLabel>(QStringLiteral("Label4"))->text());
    QCOMPARE(iface(QStringLiteral("Label1"))->text(QAccessible::Name),
             find<QLabel>(QStringLiteral("Label1"))->text());
}

void Form1AccessibilityTest::tab_order_data() {
    QTest::addColumn<QString>("mode");  // how the mode is chosen before tabbing
    QTest::addColumn<int>("key");
    // Who a reader announces after each key, starting from Text1.
    QTest::addColumn<QStringList>("announced");

    const QStringList random_stops{"Cas.", "Y (manuale)", "Cas."};
    const QStringList manual_stops{"Man.", "Y (manuale)", "Man."};
    for (const auto& [key, key_name] :
         {std::pair{Qt::Key_Tab, "Tab"}, std::pair{Qt::Key_Backtab, "Backtab"}}) {
        QTest::addRow("random, window just opened, %s", key_name)
            << "start" << static_cast<int>(key) << random_stops;
        QTest::addRow("random chosen by mouse, %s", key_name)
            << "click Option1" << static_cast<int>(key) << random_stops;
        QTest::addRow("manual chosen by mouse, %s", key_name)
            << "click Option2" << static_cast<int>(key) << manual_stops;
        QTest::addRow("manual chosen by arrow key, %s", key_name)
            << "arrow to Option2" << static_cast<int>(key) << manual_stops;
    }
}

// Text1 (tab index 1) and the option group (8 and 9) take the focus in
// turn; the labels never do. The group is one stop, its selected option, as
// arrow keys move inside it.
void Form1AccessibilityTest::tab_order() {
    QFETCH(QString, mode);
    QFETCH(int, key);
    QFETCH(QStringList, announced);

    auto* option1 = find<QRadioButton>(QStringLiteral("Option1"));
    if (mode == QLatin1String("click Option1")) {
        click_control(u"Option1");
    } else if (mode == QLatin1String("click Option2")) {
        click_control(u"Option2");
    } else if (mode == QLatin1String("arrow to Option2")) {
        click_control(u"Option1");
        QTest::keyClick(option1, Qt::Key_Up);
        QVERIFY(find<QRadioButton>(QStringLiteral("Option2"))->isChecked());
    }
    click_control(u"Text1");
    QCOMPARE(describe(focused()), QStringLiteral("EditableText \"Y (manuale)\""));

    for (int i = 0; i < announced.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
        QAccessibleInterface* now = focused();
        QVERIFY(now != nullptr);
        QVERIFY(now->state().focused);
        QCOMPARE(now->text(QAccessible::Name), announced.at(i));
        if (now->role() == QAccessible::RadioButton) {
            QVERIFY2(now->state().checked, "the group's stop is not its selected option");
        }
    }
}

// The refusal is an alert whose name and text a reader speaks, with OK in
// focus; closing it puts the reader back on Text1 with the entry selected.
void Form1AccessibilityTest::refusal_is_read_and_focus_returns() {
    choose_manual_with(QStringLiteral("65536"));
    click_blank();
    QMessageBox* box = m_form->refusal_message();
    QVERIFY(box != nullptr);

    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(box);
    QCOMPARE(alert->role(), QAccessible::AlertMessage);
    QCOMPARE(alert->text(QAccessible::Name), QStringLiteral("Valore non accettato"));
    const QString message = QStringLiteral("Y deve essere un numero intero da 0 a 65535.");
    QCOMPARE(alert->text(QAccessible::Value), message);
    bool message_is_a_child = false;
    for (int i = 0; i < alert->childCount(); ++i) {
        message_is_a_child |= alert->child(i)->role() == QAccessible::StaticText &&
                              alert->child(i)->text(QAccessible::Name) == message;
    }
    QVERIFY(message_is_a_child);
    // The box takes the focus once the platform activates it.
    QTRY_VERIFY(alert->focusChild() != nullptr);
    QAccessibleInterface* in_box = alert->focusChild();
    while (in_box->focusChild() != nullptr && in_box->focusChild() != in_box) {
        in_box = in_box->focusChild();
    }
    QCOMPARE(in_box->role(), QAccessible::Button);
    QCOMPARE(in_box->text(QAccessible::Name), box->button(QMessageBox::Ok)->text());

    QTest::keyClick(box, Qt::Key_Escape);
    QTRY_COMPARE(describe(focused()), QStringLiteral("EditableText \"Y (manuale)\""));
    QAccessibleTextInterface* text = focused()->textInterface();
    QVERIFY(text != nullptr);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("65536"));
    QCOMPARE(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, text->characterCount());
    // Back from the warning the window has nothing to say of itself: its
    // description was for its first opening, and a reader that repeated it
    // on every return would keep the user from hearing where the focus is.
    QCOMPARE(QAccessible::queryAccessibleInterface(m_form)->text(QAccessible::Description),
             QString());
}

void Form1AccessibilityTest::arrow_keys_move_the_selection_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");

    // Man. (Option2) sits above Cas. (Option1) and comes first in tab order.
    // Up and Left go to the previous option, Down and Right to the next,
    // wrapping round at either end; with two options every arrow reaches the
    // other one, which is what a user of either button must get.
    struct Row {
        const char* name;
        const char* from;
        Qt::Key key;
        const char* to;
    };
    for (const Row& row : {
             Row{.name = "Up from Cas. to the option above",
            .from = "Option1",
            .key = Qt::Key_Up,
            .to = "Option2"},
             Row{.name = "Left from Cas., previous",
             .from = "Option1",
             .key = Qt::Key_Left,
             .to = "Option2"},
             Row{.name = "Down from Man. to the option below",
             .from = "Option2",
             .key = Qt::Key_Down,
             .to = "Option1"},
             Row{.name = "Right from Man., next",
             .from = "Option2",
             .key = Qt::Key_Right,
             .to = "Option1"},
             Row{.name = "Down from Cas., the last, wraps to the first",
             .from = "Option1",
             .key = Qt::Key_Down,
             .to = "Option2"},
             Row{.name = "Right from Cas., the last, wraps",
             .from = "Option1",
             .key = Qt::Key_Right,
             .to = "Option2"},
             Row{.name = "Up from Man., the first, wraps to the last",
             .from = "Option2",
             .key = Qt::Key_Up,
             .to = "Option1"},
             Row{.name = "Left from Man., the first, wraps",
             .from = "Option2",
             .key = Qt::Key_Left,
             .to = "Option1"},
         }) {
        QTest::newRow(row.name) << QString::fromLatin1(row.from) << static_cast<int>(row.key)
                                << QString::fromLatin1(row.to);
    }
}

// A keyboard user in the option group: the arrow selects the neighbour and
// the focus (and so the screen reader) goes with it; no cycle starts.
void Form1AccessibilityTest::arrow_keys_move_the_selection() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);

    click_control(from);
    QCOMPARE(QApplication::focusWidget(), find<QRadioButton>(from));
    const QString row_before = find<QLabel>(QStringLiteral("Label1"))->text();

    QTest::keyClick(m_form->windowHandle(), static_cast<Qt::Key>(key));
    QVERIFY(find<QRadioButton>(to)->isChecked());
    QVERIFY(!find<QRadioButton>(from)->isChecked());
    QCOMPARE(QApplication::focusWidget(), find<QRadioButton>(to));
    QVERIFY(focused()->state().checked);
    QCOMPARE(find<QLabel>(QStringLiteral("Label1"))->text(), row_before);
}

void Form1AccessibilityTest::warning_takes_back_the_keyboard_data() {
    QTest::addColumn<int>("activations");
    QTest::addColumn<int>("key");
    QTest::newRow("main window activated once, Escape") << 1 << static_cast<int>(Qt::Key_Escape);
    QTest::newRow("main window activated once, Enter") << 1 << static_cast<int>(Qt::Key_Return);
    QTest::newRow("main window activated three times, Escape")
        << 3 << static_cast<int>(Qt::Key_Escape);
}

// While the warning is open the platform may still make the main window the
// active one (a click on it, Alt+Tab). The keyboard must come back to the
// warning each time, so that its keys still close it; then the focus is back
// on Text1 with the entry selected.
void Form1AccessibilityTest::warning_takes_back_the_keyboard() {
    QFETCH(int, activations);
    QFETCH(int, key);

    choose_manual_with(QStringLiteral("-1"));
    click_blank();
    QMessageBox* box = m_form->refusal_message();
    QVERIFY(box != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(box));

    for (int i = 0; i < activations; ++i) {
        m_form->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), box);
    }
    // Typed keys go where the platform sends them: the focus window.
    QCOMPARE(QGuiApplication::focusWindow(), box->windowHandle());
    QTest::keyClick(QGuiApplication::focusWindow(), static_cast<Qt::Key>(key));
    QTRY_VERIFY(m_form->refusal_message() == nullptr);

    QTRY_COMPARE(QApplication::activeWindow(), m_form);
    auto* text1 = find<QLineEdit>(QStringLiteral("Text1"));
    QCOMPARE(QApplication::focusWidget(), text1);
    QCOMPARE(text1->selectedText(), QStringLiteral("-1"));
}

std::unique_ptr<QObject> coincidenze::testing_support::make_window_test(
    coincidenze::Form1& /*started*/) {
    return std::make_unique<Form1AccessibilityTest>();
}

#include "form1_accessibility_test.moc"
