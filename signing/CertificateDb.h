#pragma once

#include <QFileInfo>
#include <QString>

#include "settings/StoreFile.h"

namespace signing {

// The program's certificate database (NSS), in its own folder beside the
// store: the roots it trusts when checking a signature. The user may add the
// roots of the state's certification chain there. The program names it, and
// the signing module opens it (nss::openCertificateDb).
inline QString certificateDbFolder() {
    return QFileInfo(settings::StoreFile::defaultPath()).absolutePath() + QStringLiteral("/nss");
}

}  // namespace signing
