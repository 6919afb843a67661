/*
 * Walks a list of possible module paths in order and returns the factory from the first that loads
 * and exports it, reporting failures as text, not exceptions.
 */
#include "printing/ProgramModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"

namespace printing {

// ORTAVEL_MODULE_DIR is the library folder relative to the program's folder.
QStringList moduleCandidates(const char* fileName) {
    const QDir program(QCoreApplication::applicationDirPath());
    return {
        program.filePath(QString::fromLatin1(fileName)),
        program.filePath(QStringLiteral(ORTAVEL_MODULE_DIR "/") + QString::fromLatin1(fileName))};
}

QFunctionPointer loadModule(const QStringList& candidates, const char* factory, QString& why) {
    why.clear();
    for (const QString& path : candidates) {
        // A missing file leaves why untouched, so a broken first candidate is still reported when
        // the second is absent.
        if (!QFileInfo::exists(path)) {
            continue;
        }
        // Destroying a QLibrary does not unload the library, so the returned pointer outlives this
        // local.
        QLibrary module(path);
        if (!module.load()) {
            why = module.errorString();
            continue;
        }
        if (QFunctionPointer create = module.resolve(factory)) {
            return create;
        }
        why =
            QString::fromUtf8(texts::kModuleWithoutFactory).arg(path, QString::fromLatin1(factory));
    }
    // With every candidate missing, the paths tried become the explanation.
    if (why.isEmpty()) {
        why = candidates.join(QStringLiteral(", "));
    }
    return nullptr;
}

}  // namespace printing
