/*
 * Creates the application before the main window, as Qt requires, and returns runProgram's exit
 * code.
 */
#include "app/MainWnd.h"
#include "app/Startup.h"
#include "frame/Application.h"

int main(int argc, char** argv) {
    frame::Application application(argc, argv);
    return app::runProgram([] { return std::make_unique<app::TMainWnd>(); });
}
