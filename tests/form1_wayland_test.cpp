// The window on a Wayland compositor, through Qt's own Wayland plugin: run
// by run_under_weston.sh under weston's headless backend.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <QtTest>

#include "layout/form1_layout.hpp"
#include "tests/support/form1_support.hpp"
#include "tests/support/window_test.hpp"
#include "window/form1.hpp"

using namespace coincidenze;
using namespace coincidenze::testing_support;

class Form1WaylandTest : public QObject {
    Q_OBJECT

  public:
    // The window the program's own start-up made, shown here as main() does.
    explicit Form1WaylandTest(Form1& started) : m_form(started) {}

  private slots:
    void opens_maximised_with_the_layout_in_place();

  private:
    Form1& m_form;
};

void Form1WaylandTest::opens_maximised_with_the_layout_in_place() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    Form1& form = m_form;
    form.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(form.windowState().testFlag(Qt::WindowMaximized));
    // The compositor's output is 1280 x 1024; the maximised window, less any
    // panel, still holds the whole layout, so no scroll bar shows.
    QTRY_VERIFY(form.width() >= layout_extent().width() &&
                form.height() >= layout_extent().height());
    QTRY_VERIFY(!form.scroll_area()->horizontalScrollBar()->isVisible());
    QVERIFY(!form.scroll_area()->verticalScrollBar()->isVisible());
    for (const ControlRow& item : form1_controls) {
        QCOMPARE(control(form, name_of(item))->mapTo(&form, QPoint(0, 0)),
                 layout_pixels(item.box).topLeft());
    }

    // A click on a blank point runs a cycle: manual mode, 255.
    click_control(form, u"Option2");
    QVERIFY(control<QRadioButton>(form, u"Option2")->isChecked());
    control<QLineEdit>(form, u"Text1")->setText(QStringLiteral("255"));
    click_at(form, blank_point);
    QCOMPARE(captions(form), captions_of(255));
}

std::unique_ptr<QObject> coincidenze::testing_support::make_window_test(
    coincidenze::Form1& started) {
    return std::make_unique<Form1WaylandTest>(started);
}

#include "form1_wayland_test.moc"
