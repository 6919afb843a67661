#include "app/MainWnd.h"
#include "app/Startup.h"
#include "frame/Application.h"
#include "settings/Books.h"
#include "settings/RegistryException.h"
#include "settings/StoreBackup.h"

int main(int argc, char** argv) {
    frame::Application application(argc, argv);
    // What a copy or restore killed midway left beside the store goes first.
    settings::removeLeftoverCopies();
    // A store written before the minutes' bytes were kept apart is upgraded
    // once. A store that cannot be read now is told when a window reads it,
    // and the minutes read the same either way.
    try {
        settings::moveMinutesOut();
    } catch (const settings::ERegistryException&) {
    }
    return app::runProgram([] { return std::make_unique<app::TMainWnd>(); });
}
