/*
 * Builds the application while the display guard is in scope, applies its setup, and then creates
 * the window, which needs the application to exist first.
 */
#include "window/startup.hpp"

#include "window/app_setup.hpp"

namespace coincidenze {

Program start_program(int& argc, char** argv) {
    Program program;
    {
        const DisplayGuard display_guard;
        program.application = std::make_unique<QApplication>(argc, argv);
    }
    setup_application(*program.application);
    program.form = std::make_unique<Form1>();
    return program;
}

}  // namespace coincidenze
