// Time of one click cycle on the real window: a left press and release on a
// blank point, which analyses a word and writes the three captions, then a
// synchronous repaint of the whole window. Measured in random mode and in
// manual mode with 255 typed, each against the same repaint of the window
// with no click, so that the cost of a click reads as a ratio that holds on
// machines of any speed; prints the median and 99th percentile of both per
// mode. The whole window is repainted, not just the captions a click changes,
// so a paint happens even when manual mode writes the same captions again;
// the click figures are an upper bound on what a click costs in the event
// loop.
//
// Usage: click_cycle_bench [--cycles N] [--warmup N]
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/window_paints.hpp"
#include "tests/support/form1_support.hpp"
#include "window/form1.hpp"
#include "window/startup.hpp"

namespace {

using coincidenze::Form1;
using namespace coincidenze::testing_support;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "click_cycle_bench: %s\n", what);
    std::exit(1);
}

// Whether the captions show an analysis: the count and input lines carry
// their prefixes followed by a number, and the row of digits is written.
[[nodiscard]] bool shows_an_analysis(const Form1& form, const QString& expected_input) {
    const QString count_prefix = QString::fromUtf8(coincidenze::word_model::count_prefix);
    const QString input_prefix = QString::fromUtf8(coincidenze::word_model::input_prefix);
    const auto [count, row, input] = captions(form);
    if (!count.startsWith(count_prefix) || count.size() == count_prefix.size()) {
        return false;
    }
    if (!input.startsWith(input_prefix) || input.size() == input_prefix.size()) {
        return false;
    }
    if (!expected_input.isEmpty() && input.mid(input_prefix.size()) != expected_input) {
        return false;
    }
    return !row.isEmpty();
}

// What one timed cycle does before its synchronous repaint of the window.
enum class Cycle {
    click,          // a left press and release on the blank point
    repaint_alone,  // nothing: the repaint a click cycle is measured against
};

// Runs `count` cycles, appending each one's time in nanoseconds to `times`
// unless it is null. Every cycle must repaint the window, and every click must
// leave the captions showing an analysis.
void run_cycles(Form1& form, const coincidenze::bench::WindowPaints& counter, Cycle cycle,
                int count, const QString& expected_input, std::vector<qint64>* times) {
    // Everything the window shows lies on its layout area, which covers the
    // window; the window itself has nothing of its own left to paint.
    QWidget* const layout_area = form.scroll_area()->widget();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        const long paints_before = counter.paints();
        const qint64 start = timer.nsecsElapsed();
        if (cycle == Cycle::click) {
            // Through the window, so Qt finds the widget under the point as
            // it does for a user's click.
            QTest::mousePress(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, blank_point);
            QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, blank_point);
        }
        layout_area->repaint();
        const qint64 end = timer.nsecsElapsed();

        if (counter.paints() == paints_before) {
            fail("a cycle ended without repainting the window");
        }
        if (cycle == Cycle::click &&
            (form.refusal_message() != nullptr || !shows_an_analysis(form, expected_input))) {
            fail("a click did not write the three captions");
        }
        if (times != nullptr) {
            times->push_back(end - start);
        }
        // Whatever the cycle posted is handled outside the timed span, as the
        // event loop would between two clicks.
        QCoreApplication::processEvents();
    }
}

// The value at quantile q of the non-empty, sorted `sorted`, nearest rank.
[[nodiscard]] double quantile_us(const std::vector<qint64>& sorted, double q) {
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    const std::size_t index = std::clamp<std::size_t>(rank, 1, sorted.size()) - 1;
    return static_cast<double>(sorted[index]) / 1000.0;
}

[[nodiscard]] double median_us(const std::vector<qint64>& sorted) {
    const std::size_t n = sorted.size();
    const auto middle = static_cast<double>(sorted[(n - 1) / 2] + sorted[n / 2]);
    return middle / 2000.0;
}

// One line per measurement and mode: "click_cycle" for press, release and
// repaint, "repaint_alone" for the repaint with no click.
void report(const char* measurement, const char* mode, std::vector<qint64> times,
            const Form1& form) {
    std::sort(times.begin(), times.end());
    std::printf(
        "%s mode=%s platform=%s window=%dx%d cycles=%zu median_us=%.1f p99_us=%.1f "
        "max_us=%.1f\n",
        measurement, mode, qPrintable(QGuiApplication::platformName()), form.width(), form.height(),
        times.size(), median_us(times), quantile_us(times, 0.99),
        static_cast<double>(times.back()) / 1000.0);
    std::fflush(stdout);
}

[[nodiscard]] int int_option(int argc, char** argv, std::string_view name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == name) {
            const int value = std::atoi(argv[i + 1]);
            if (value < 0) {
                fail("counts must not be negative");
            }
            return value;
        }
    }
    return fallback;
}

}  // namespace

int main(int argc, char* argv[]) {
    const coincidenze::Program program = coincidenze::start_program(argc, argv);
    Form1& form = *program.form;

    const int cycles = std::max(1, int_option(argc, argv, "--cycles", 5000));
    const int warmup = int_option(argc, argv, "--warmup", 200);

    const coincidenze::bench::WindowPaints counter(form);
    form.showMaximized();
    if (!QTest::qWaitForWindowExposed(&form)) {
        fail("the window was never shown");
    }
    if (!QTest::qWaitFor([&] { return form.isMaximized() && form.rect().contains(blank_point); })) {
        fail("the window did not open maximised");
    }
    // A blank point shows the layout area itself, no control on it.
    if (form.childAt(blank_point) != form.scroll_area()->widget()) {
        fail("the click point is not blank");
    }
    QCoreApplication::processEvents();

    auto* option1 = control<QRadioButton>(form, u"Option1");
    auto* option2 = control<QRadioButton>(form, u"Option2");
    // Random mode ignores Text1, so it can hold the manual entry throughout.
    control<QLineEdit>(form, u"Text1")->setText(QStringLiteral("255"));

    struct Mode {
        const char* name;
        QRadioButton* option;
        QString expected_input;  // empty: any number
        std::vector<qint64> click_times;
        std::vector<qint64> repaint_times;
    };
    std::array modes{Mode{"random", option1, QString(), {}, {}},
                     Mode{"manual", option2, QStringLiteral("255"), {}, {}}};
    const auto select = [](const Mode& mode) {
        mode.option->setChecked(true);
        QCoreApplication::processEvents();
    };

    for (Mode& mode : modes) {
        select(mode);
        run_cycles(form, counter, Cycle::click, warmup, mode.expected_input, nullptr);
        run_cycles(form, counter, Cycle::repaint_alone, warmup, mode.expected_input, nullptr);
        mode.click_times.reserve(static_cast<std::size_t>(cycles));
        mode.repaint_times.reserve(static_cast<std::size_t>(cycles));
    }
    // The modes, and within a mode the clicks and the repaints alone, take
    // turns in blocks, so a change in the machine's load over the run falls on
    // all alike; which of the two goes first swaps every block. Within a block
    // manual mode writes the same captions again, as repeated clicks on one
    // entry do, and the repaints alone show the captions of the latest clicks.
    constexpr int block = 250;
    bool clicks_first = true;
    for (int done = 0; done < cycles; done += block) {
        const int count = std::min(block, cycles - done);
        for (Mode& mode : modes) {
            select(mode);
            const auto clicks = [&] {
                run_cycles(form, counter, Cycle::click, count, mode.expected_input,
                           &mode.click_times);
            };
            const auto repaints = [&] {
                run_cycles(form, counter, Cycle::repaint_alone, count, mode.expected_input,
                           &mode.repaint_times);
            };
            if (clicks_first) {
                clicks();
                repaints();
            } else {
                repaints();
                clicks();
            }
        }
        clicks_first = !clicks_first;
    }
    for (Mode& mode : modes) {
        report("click_cycle", mode.name, std::move(mode.click_times), form);
        report("repaint_alone", mode.name, std::move(mode.repaint_times), form);
    }
    return 0;
}
