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
    void click_blank() const { click_at(*m_form, blank_point); }

    Form1* m_form = nullptr;

  private:
    std::unique_ptr<TestWindow> m_window;
};

}  // namespace coincidenze::testing_support
