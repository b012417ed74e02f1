#pragma once

#include <QApplication>
#include <memory>

#include "window/form1.hpp"

namespace coincidenze {

// The parts of a running program. The window is declared last so that it is
// destroyed before the application it needs.
struct Program {
    std::unique_ptr<QApplication> application;
    std::unique_ptr<Form1> form;
};

// Everything the program does before its window first shows: the display
// guard (no reachable display ends the process with status 1 and one line on
// standard error), the application, its desktop id and Italian texts, and
// Form1 with form_load run. `argc` and `argv` must outlive the result, as
// QApplication requires. The window is left hidden for the caller to show.
[[nodiscard]] Program start_program(int& argc, char** argv);

}  // namespace coincidenze
