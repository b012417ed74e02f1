// The cost of one keystroke in Text1 against the length of the text already
// in it, next to the same keystroke in a bare QLineEdit, Qt's own cost. One
// iteration is a digit typed at the end of the text and a Backspace that
// takes it back, each a real key press and release, each followed by a
// synchronous repaint of the box, as a frame would show it: the length stays
// the same from iteration to iteration. Whatever the window does on each
// edit (the entry guard's bookkeeping, and its trimming of the undo record
// every few thousand keys) falls inside the timed span.
//
// Typing at xdotool's speed (40,000 characters in 11 s, 275 us a key) keeps
// up as long as a keystroke costs less than that at every length; the box
// takes at most entry_length_limit characters, so the longest length
// measured is just under it.
//
// Usage: typing_bench [Google Benchmark flags]; needs a display or
// QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "tests/support/form1_support.hpp"
#include "window/entry_guard.hpp"
#include "window/form1.hpp"
#include "window/startup.hpp"

namespace {

using namespace coincidenze::testing_support;

// One digit and its Backspace, then the box repainted after each.
void type_and_take_back(QLineEdit* box) {
    QTest::keyClick(box, Qt::Key_7);
    box->repaint();
    QTest::keyClick(box, Qt::Key_Backspace);
    box->repaint();
}

void run(benchmark::State& state, QLineEdit* box) {
    const auto length = static_cast<qsizetype>(state.range(0));
    box->setFocus();
    box->setText(QString(length, u'1'));
    box->end(false);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        type_and_take_back(box);
    }
    // Whatever was posted (the guard's undo trimming, paints) is handled
    // before the next benchmark starts.
    QCoreApplication::processEvents();
    if (box->text().size() != length) {
        state.SkipWithError("the box did not keep its length");
    }
    state.SetItemsProcessed(2 * state.iterations());
    state.counters["length"] = static_cast<double>(length);
}

void text1_keystrokes(benchmark::State& state) {
    coincidenze::Form1 form;
    form.resize(layout_extent() + QSize(83, 55));
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        state.SkipWithError("the window never showed");
        return;
    }
    run(state, control<QLineEdit>(form, u"Text1"));
}

void bare_line_edit_keystrokes(benchmark::State& state) {
    QWidget window;
    window.resize(layout_extent() + QSize(83, 55));
    auto* box = new QLineEdit(&window);
    box->setGeometry(table_pixels("Text1"));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window never showed");
        return;
    }
    run(state, box);
}

void lengths(benchmark::internal::Benchmark* bench) {
    for (const int length : {0, 1000, 8000, 16000, coincidenze::entry_length_limit - 1}) {
        bench->Arg(length);
    }
    bench->Unit(benchmark::kMicrosecond);
}

BENCHMARK(text1_keystrokes)->Apply(lengths);
BENCHMARK(bare_line_edit_keystrokes)->Apply(lengths);

}  // namespace

int main(int argc, char* argv[]) {
    const coincidenze::Program program = coincidenze::start_program(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
