#include "app/MainWnd.h"
#include "app/Startup.h"
#include "frame/Application.h"
#include "settings/StoreBackup.h"

int main(int argc, char** argv) {
    frame::Application application(argc, argv);
    // What a copy or restore killed midway left beside the store goes first.
    settings::removeLeftoverCopies();
    return app::runProgram([] { return std::make_unique<app::TMainWnd>(); });
}
