#pragma once

#include <QString>

namespace frame {

// "Ortavel": the caption of every message box, and the application's Title.
inline QString programTitle() {
    return QStringLiteral("Ortavel");
}

}  // namespace frame
