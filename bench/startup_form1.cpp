// Start-up of the real window up to its first painted frame: the program's
// own start, then the event loop ends after the first paint.
#include "bench/window_paints.hpp"
#include "window/startup.hpp"

int main(int argc, char* argv[]) {
    const coincidenze::Program program = coincidenze::start_program(argc, argv);
    const coincidenze::bench::QuitAfterFirstPaint quit(
        *program.form, coincidenze::bench::wants_print_size(argc, argv));
    program.form->showMaximized();
    return QApplication::exec();
}
