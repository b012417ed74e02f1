#pragma once

#include <QByteArrayView>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace coincidenze::bench {

// Counts the paint events of a window and of every widget in it. The window
// itself is not enough: where opaque children cover all of it (Form1's
// scrolling layout area does), it has nothing left to paint of its own. The
// filter sits on the application, so it sees every widget's events.
class WindowPaints : public QObject {
  public:
    explicit WindowPaints(const QWidget& window) : m_window(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &m_window) {
            ++m_paints;
            if (m_paints == 1) {
                first_paint();
            }
        }
        return false;
    }

    [[nodiscard]] long paints() const { return m_paints; }

  protected:
    [[nodiscard]] const QWidget& window() const { return m_window; }

  private:
    virtual void first_paint() {}

    const QWidget& m_window;
    long m_paints = 0;
};

// Ends the event loop once `window` has painted for the first time, so a
// start-up probe measures the time to the first painted frame and no more.
// The quit is queued: the paint that triggers it, the rest of the window
// painted with it and the flush to the screen all finish before the loop
// returns.
class QuitAfterFirstPaint final : public WindowPaints {
  public:
    // With `print_size`, the size of the first painted frame goes to standard
    // error, so a caller can check that the frame measured is the maximised one.
    QuitAfterFirstPaint(const QWidget& window, bool print_size)
        : WindowPaints(window), m_print_size(print_size) {}

  private:
    void first_paint() override {
        if (m_print_size) {
            std::fprintf(stderr, "first paint: %dx%d\n", window().width(), window().height());
        }
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

    bool m_print_size;
};

// Whether the probe was asked to report the size of its first frame.
[[nodiscard]] inline bool wants_print_size(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (QByteArrayView(argv[i]) == "--print-size") {
            return true;
        }
    }
    return false;
}

}  // namespace coincidenze::bench
