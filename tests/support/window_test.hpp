#pragma once

// The window tests' one fixture and their one main(): every QtTest program
// of the window defines make_window_test(), and the shared main() starts the
// program as the real one does and runs the object it returns.

#include <QObject>
#include <QScrollArea>
#include <QString>
#include <QStringView>
#include <memory>

#include "tests/support/form1_support.hpp"
#include "window/form1.hpp"

namespace coincidenze::testing_support {

// The test object of one QtTest program. `started` is the window the
// program's own start-up made, hidden and untouched.
[[nodiscard]] std::unique_ptr<QObject> make_window_test(Form1& started);

// A fresh window for every test function: init() opens it (shown at a size
// that holds the layout, active, watched for stray windows); cleanup()
// closes it, unless the test has, and fails the test for any window or
// warning left open.
class WindowTest : public QObject {
    Q_OBJECT

  protected slots:
    void init();
    void cleanup();

  protected:
    // Closes the test's window and opens a new one, under the application's
    // style as it is now.
    void reopen_window();
    // Closes the test's window, failing the test for anything it left
    // open; cleanup() then has none to close.
    void close_window();

    template <class Widget = QWidget>
    [[nodiscard]] Widget* find(QStringView name) const {
        return control<Widget>(*m_form, name);
    }
    [[nodiscard]] QWidget* layout_area() const { return m_form->scroll_area()->widget(); }
    [[nodiscard]] Captions captions() const { return testing_support::captions(*m_form); }

    // Real clicks through the window, at a point in its coordinates, in the
    // middle of a control, on the blank point.
    void click_at(QPoint at, Qt::MouseButton button = Qt::LeftButton) const {
        testing_support::click_at(*m_form, at, button);
    }
    void click_control(QStringView name) const { testing_support::click_control(*m_form, name); }
    void click_blank() const { click_at(blank_point); }
    // Manual mode chosen with the mouse and `entry` typed into Text1.
    void choose_manual_with(const QString& entry) const {
        testing_support::choose_manual_with(*m_form, entry);
    }
    // Closes the open warning with its OK button, failing the test when
    // none is open or it stays.
    void close_warning() const;

    // The window at its restored size, smaller than the layout, with both
    // scroll bars showing.
    void show_restored() const;
    // Scrolls the layout to its top-left corner, or with `to_end` to its
    // bottom-right one.
    void scroll_to_corner(bool to_end) const;

    Form1* m_form = nullptr;

  private:
    std::unique_ptr<TestWindow> m_window;
};

}  // namespace coincidenze::testing_support
