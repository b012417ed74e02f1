#pragma once

// What the window's tests and probes share: its controls by name, its three
// captions, a point that no control covers, real clicks, and a watchdog that
// turns an unexpected window into a failure instead of a hang.

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPoint>
#include <QRadioButton>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "layout/form1_layout.hpp"
#include "layout/text_contrast.hpp"
#include "tests/support/word_model.hpp"
#include "window/form1.hpp"

namespace coincidenze::testing_support {

[[nodiscard]] inline QString name_of(const ControlRow& row) {
    return QString::fromUtf8(row.name);
}

// A layout box in pixels at 96 dpi, each figure rounded to the nearest
// pixel as the window places its controls. Worked out here with its own
// arithmetic, so a window that truncated or scaled differently shows up.
[[nodiscard]] inline QRect layout_pixels(const TwipsBox& box) {
    const auto px = [](int twips) { return qRound(twips / 15.0); };
    return {px(box.left), px(box.top), px(box.width), px(box.height)};
}

// The box of the table's row `name`, in pixels as layout_pixels() makes it.
[[nodiscard]] inline QRect table_pixels(std::string_view name) {
    for (const ControlRow& row : form1_controls) {
        if (row.name == name) {
            return layout_pixels(row.box);
        }
    }
    qFatal("the layout has no row %.*s", static_cast<int>(name.size()), name.data());
}

// The layout's extent: from the window's top-left corner to the far edges
// of the table's boxes (1017 x 465 pixels at 96 dpi).
[[nodiscard]] inline QSize layout_extent() {
    QRect extent;
    for (const ControlRow& row : form1_controls) {
        extent |= layout_pixels(row.box);
    }
    return {extent.right() + 1, extent.bottom() + 1};
}

// The window's client area when it is not maximised, in pixels.
[[nodiscard]] inline QSize restored_size() {
    return layout_pixels(form1_restored_client).size();
}

// The window's control `name`. A missing control ends the test program:
// every later step would dereference it.
template <class Widget = QWidget>
[[nodiscard]] Widget* control(const QWidget& form, QStringView name) {
    auto* widget = form.findChild<Widget*>(name.toString());
    if (widget == nullptr) {
        qFatal("the window has no control %s of the expected kind", qPrintable(name.toString()));
    }
    return widget;
}

// A point of the window, in its own coordinates, that no control covers;
// inside the layout's extent, which tests and probes make the window hold.
inline constexpr QPoint blank_point{400, 40};

// The texts of Label21, Label1 and Label4, the captions a click cycle writes.
struct Captions {
    QString count;
    QString row;
    QString input;
    friend bool operator==(const Captions&, const Captions&) = default;
};

[[nodiscard]] inline Captions captions(const QWidget& form) {
    return {control<QLabel>(form, u"Label21")->text(), control<QLabel>(form, u"Label1")->text(),
            control<QLabel>(form, u"Label4")->text()};
}

// The digit row of `word`, from the independent model.
[[nodiscard]] inline QString row_text(std::uint32_t word) {
    return QString::fromStdString(word_model::row_of(word));
}

// A colour as the colour rule takes it.
[[nodiscard]] inline Rgb rgb_of(const QColor& colour) {
    return colour.rgb() & 0xFFFFFFU;
}

// What a cycle on `word` must show, from the independent model.
[[nodiscard]] inline Captions captions_of(std::uint32_t word) {
    return {QString::fromStdString(word_model::count_text_of(word)), row_text(word),
            QString::fromStdString(word_model::input_text_of(word))};
}

// What a cycle on `word` must announce, from the independent model.
[[nodiscard]] inline QString announcement_of(std::uint32_t word) {
    return QString::fromStdString(word_model::announcement_of(word));
}

// QCOMPARE prints captions that differ through this.
[[nodiscard]] inline char* toString(const Captions& c) {
    return QTest::toString(QStringLiteral("{%1 | %2 | %3}").arg(c.count, c.row, c.input));
}

// A real press and release at `at` (window coordinates), delivered through
// the window so that Qt picks the widget under the point, as for a user.
inline void click_at(const QWidget& form, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(form.windowHandle(), button, {}, at);
}

inline void click_control(const QWidget& form, QStringView name) {
    click_at(form, control(form, name)->geometry().center());
}

// Typed key by key. keyClicks takes Latin-1 only; other characters go in as
// key events carrying their text, as an input method delivers them.
inline void type_into(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), {});
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), {});
        }
    }
}

// Manual mode chosen with the mouse and `entry` typed into Text1 in place of
// whatever it held, as a user does it.
inline void choose_manual_with(const QWidget& form, const QString& entry) {
    click_control(form, u"Option2");
    auto* text1 = control<QLineEdit>(form, u"Text1");
    click_control(form, u"Text1");
    QTest::keyClick(text1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text1, Qt::Key_Delete);
    type_into(text1, entry);
}

// A window that no test expects must fail the test, not stall it in a
// nested event loop: every sweep (on a timer, which also fires inside such
// a loop, or called directly) closes and records any visible top-level
// window other than the form and its open refusal warning.
class StrayWindowWatchdog {
  public:
    explicit StrayWindowWatchdog(const Form1& form,
                                 std::chrono::milliseconds interval = std::chrono::milliseconds(50))
        : m_form(form) {
        m_timer.setInterval(interval);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { sweep(); });
        m_timer.start();
    }
    StrayWindowWatchdog(const StrayWindowWatchdog&) = delete;
    StrayWindowWatchdog& operator=(const StrayWindowWatchdog&) = delete;
    ~StrayWindowWatchdog() = default;

    // True when nothing stray was up.
    bool sweep() {
        bool clean = true;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window == &m_form || window == m_form.refusal_message() || !window->isVisible()) {
                continue;
            }
            clean = false;
            m_strays << QStringLiteral("%1 \"%2\"")
                            .arg(QString::fromLatin1(window->metaObject()->className()),
                                 window->windowTitle());
            if (auto* dialog = qobject_cast<QDialog*>(window)) {
                dialog->reject();
            } else {
                window->close();
            }
        }
        return clean;
    }

    // Every window closed so far, empty when none was.
    [[nodiscard]] const QStringList& strays() const { return m_strays; }

  private:
    const Form1& m_form;
    QTimer m_timer;
    QStringList m_strays;
};

// A fresh window for one test: shown at a size that holds the whole layout
// and a margin of blank points past it (no window manager is there to
// maximise it), and watched for stray windows.
class TestWindow {
  public:
    TestWindow() : m_form(std::make_unique<Form1>()), m_watchdog(*m_form) {
        m_form->resize(layout_extent() + QSize(83, 55));
        m_form->show();
    }

    [[nodiscard]] Form1* form() const { return m_form.get(); }

    // What the test left behind that it should not have: windows the
    // watchdog had to close and a refusal warning still open. Empty if none.
    [[nodiscard]] QString leftovers() {
        m_watchdog.sweep();
        QStringList found = m_watchdog.strays();
        if (m_form->refusal_message() != nullptr) {
            found << QStringLiteral("the refusal warning, still open");
        }
        return found.join(u", ");
    }

  private:
    std::unique_ptr<Form1> m_form;
    StrayWindowWatchdog m_watchdog;
};

}  // namespace coincidenze::testing_support
