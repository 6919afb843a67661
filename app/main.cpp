#include "Application.h"
#include "MainFrm.h"
#include "Startup.h"

int main(int argc, char** argv) {
    ui::Application application(argc, argv);
    return runProgram([] { return std::make_unique<TMainWnd>(); });
}
