#include "tests/support/window_test.hpp"

#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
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

void WindowTest::close_warning() const {
    QMessageBox* box = m_form->refusal_message();
    QVERIFY2(box != nullptr, "no warning is open");
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    QTRY_VERIFY(m_form->refusal_message() == nullptr);
}

void WindowTest::show_restored() const {
    m_form->resize(restored_size());
    QTRY_VERIFY(m_form->scroll_area()->horizontalScrollBar()->isVisible());
    QTRY_VERIFY(m_form->scroll_area()->verticalScrollBar()->isVisible());
}

void WindowTest::scroll_to_corner(bool to_end) const {
    for (QScrollBar* bar : {m_form->scroll_area()->horizontalScrollBar(),
                            m_form->scroll_area()->verticalScrollBar()}) {
        bar->setValue(to_end ? bar->maximum() : bar->minimum());
    }
}

}  // namespace coincidenze::testing_support
