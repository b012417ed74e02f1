#include "window/startup.hpp"

int main(int argc, char* argv[]) {
    const coincidenze::Program program = coincidenze::start_program(argc, argv);
    program.form->showMaximized();
    return QApplication::exec();
}
