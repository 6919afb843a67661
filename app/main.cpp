#include "app/MainWnd.h"
#include "app/Startup.h"
#include "frame/Application.h"
#include "header/MergedSpellings.h"
#include "settings/Books.h"
#include "settings/RegistryException.h"
#include "settings/StoreBackup.h"
#include "sheets/NumberedRun.h"
#include "sheets/WindowQuestions.h"

#include <QTimer>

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
    return app::runProgram([] {
        auto window = std::make_unique<app::TMainWnd>();
        // Once it shows: the spellings of one company the store merged are
        // told, and a numbered run this desk's program ended during is asked
        // about.
        QTimer::singleShot(0, window.get(), [owner = window.get()] {
            header::tellMergedSpellings();
            sheets::WindowQuestions questions(owner);
            sheets::settleLeftRuns(questions);
        });
        return window;
    });
}
