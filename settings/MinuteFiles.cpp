/*
 * Keeps the PDF bytes of each minute in a file named by their SHA-256. keepMinuteBytes returns
 * that hash, and the caller has to keep it, as readMinuteBytes finds the file by it and checks the
 * bytes against it. Failures to write become an ERegistryException in failKeeping.
 */
#include "settings/MinuteFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "frame/FileFault.h"
#include "frame/ReplacingFile.h"
#include "settings/RegistryException.h"
#include "settings/SettingsTexts.h"
#include "settings/StoreFile.h"

namespace settings {
namespace {

constexpr char kFolderName[] = "atas";
constexpr char kSuffix[] = ".pdf";

[[noreturn]] void failKeeping(const QString& path, int error) {
    const char* message = texts::kMinuteNotKept;
    QString detail = QString::fromLocal8Bit(std::strerror(error));
    switch (frame::faultOf(error)) {
        case frame::FileFault::DiskFull:
            message = texts::kMinuteNotKeptDiskFull;
            break;
        case frame::FileFault::ReadOnly:
            message = texts::kMinuteNotKeptReadOnly;
            detail = QFileInfo(path).absolutePath();
            break;
        case frame::FileFault::Other:
            break;
    }
    const QString text = QString::fromUtf8(message);
    // The detail is passed only to a text with a place for it, since arg warns about an argument
    // without one. Filling both at once also leaves a "%2" within the path alone.
    throw ERegistryException(text.contains(QLatin1String("%2")) ? text.arg(path, detail)
                                                                : text.arg(path));
}

}  // namespace

QString minutesFolder() {
    return QFileInfo(StoreFile::defaultPath()).absoluteDir().filePath(QLatin1String(kFolderName));
}

QString minuteFilePath(const QString& contentHash) {
    return QDir(minutesFolder()).filePath(contentHash + QLatin1String(kSuffix));
}

QString contentHashOf(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString keepMinuteBytes(const QByteArray& bytes) {
    const QString hash = contentHashOf(bytes);
    const QString path = minuteFilePath(hash);
    const QFileInfo there(path);
    // The name already stands for the content, so only the size is compared and the file is not
    // read; one of another size is written again.
    if (there.isFile() && there.size() == bytes.size()) {
        return hash;
    }
    if (!QFileInfo(StoreFile::defaultPath()).absoluteDir().exists()) {
        StoreFile(StoreFile::defaultPath()).open(true);  // a first run: its folder, and the store
    }
    const QByteArray folder = QFile::encodeName(minutesFolder());
    // mkdir makes only the last folder of the path, so the store's own folder has to exist by now.
    // EEXIST is the usual answer once a first minute was kept.
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        failKeeping(path, errno);
    }
    frame::ReplacingFile file(path);
    if (!file.isOpen() || !file.commit(bytes)) {
        failKeeping(path, file.error());
    }
    return hash;
}

QByteArray readMinuteBytes(const QString& contentHash) {
    const QString path = minuteFilePath(contentHash);
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
    }
    // A file that did not open leaves an error set, so a missing file, a failed read and changed
    // bytes all end in this one exception.
    if (file.error() != QFileDevice::NoError || contentHashOf(bytes) != contentHash) {
        throw ERegistryException(QString::fromUtf8(texts::kMinuteMissing).arg(path));
    }
    return bytes;
}

}  // namespace settings
