#include "tests/support/window_test.hpp"

#include <QTest>

namespace coincidenze::testing_support {

void WindowTest::init() {
    reopen_window();
}

void WindowTest::reopen_window() {
    m_window.reset();
    m_window = std::make_unique<TestWindow>();
    m_form = m_window->form();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void WindowTest::cleanup() {
    close_window();
}

void WindowTest::close_window() {
    if (m_window == nullptr) {
        return;
    }
    const QString leftovers = m_window->leftovers();
    m_window.reset();
    m_form = nullptr;
    QVERIFY2(leftovers.isEmpty(), qPrintable("left behind: " + leftovers));
}

}  // namespace coincidenze::testing_support
