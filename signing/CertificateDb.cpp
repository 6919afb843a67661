#include "signing/SigningModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nss.h>
#include <poppler-form.h>

#include "signing/CertificateDb.h"
#include "signing/SigningException.h"
#include "signing/SigningTexts.h"

namespace signing::nss {
namespace {

[[noreturn]] void refuse(const char* message, const QString& argument) {
    throw ESigning(QString::fromUtf8(message).arg(argument).toStdString());
}

QByteArray databaseSpec(const QString& folder) {
    return "sql:" + QFile::encodeName(folder);
}

// A new database, made by NSS itself, then closed again: the toolkit's
// library opens it for good.
void makeDatabase(const QString& folder) {
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        refuse(texts::kDatabaseUnusable, QDir::toNativeSeparators(folder));
    }
    if (QFileInfo::exists(folder + QStringLiteral("/cert9.db"))) {
        return;
    }
    NSSInitContext* context =
        NSS_InitContext(databaseSpec(folder).constData(), "", "", "", nullptr, NSS_INIT_NOROOTINIT);
    if (context == nullptr) {
        refuse(texts::kDatabaseUnusable, QDir::toNativeSeparators(folder));
    }
    NSS_ShutdownContext(context);
}

}  // namespace

void openCertificateDb() {
    static bool opened = false;
    if (opened) {
        return;
    }
    if (!Poppler::hasNSSSupport()) {
        throw ESigning(texts::kNoSupport);
    }
    const QString folder = certificateDbFolder();
    makeDatabase(folder);
    Poppler::setNSSDir(QString::fromLocal8Bit(databaseSpec(folder)));
    // A token that asks for its PIN behind the program's back gets none:
    // answering again and again with one PIN would lock the card.
    Poppler::setNSSPasswordCallback([](const char*) -> char* { return nullptr; });
    if (!NSS_IsInitialized()) {
        refuse(texts::kDatabaseUnusable, QDir::toNativeSeparators(folder));
    }
    opened = true;
}

}  // namespace signing::nss
