// The main() of every QtTest program of the window.
#include <QTest>

#include "tests/support/window_test.hpp"
#include "window/startup.hpp"

int main(int argc, char* argv[]) {
    const coincidenze::Program program = coincidenze::start_program(argc, argv);
    const std::unique_ptr<QObject> test =
        coincidenze::testing_support::make_window_test(*program.form);
    return QTest::qExec(test.get(), argc, argv);
}
