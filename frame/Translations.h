#pragma once

#include <QCoreApplication>

namespace frame {

// Makes the standard dialogs and menus speak European Portuguese whatever the
// machine's locale: Qt's own catalogue, then the program's translations of
// the texts that catalogue lacks. Returns false when Qt's catalogue is not
// installed (the texts then stay in English).
bool installPortugueseTranslations(QCoreApplication& application);

}  // namespace frame
