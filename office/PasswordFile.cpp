/*
 * Keeps a database password in libpq's password file by rewriting the whole file. Lines for other
 * places are carried over, the line for this place is replaced, and the result goes to a temporary
 * file that is renamed over the old one, so a failure before the rename leaves the old file
 * untouched.
 */
#include "office/PasswordFile.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "office/OfficeException.h"
#include "office/OfficeTexts.h"

namespace office {
namespace {

// A field of the file's line: ':' and '\' escaped, as libpq reads them.
QByteArray field(const QString& text) {
    // Backslashes go first: a:b becomes a\:b, while the reverse order would double the backslash
    // just added.
    return text.toUtf8().replace('\\', "\\\\").replace(':', "\\:");
}

// The first four fields of a line, escapes kept, with the ':' after them:
// what tells which database the line is for.
QByteArray placeOfLine(const QByteArray& line) {
    int fields = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // Skips the escaped character, so the first colon in h\:1:5432:db:u:pw ends no field and
        // the result is h\:1:5432:db:u: here.
        if (line[i] == '\\') {
            ++i;
        } else if (line[i] == ':' && ++fields == 4) {
            return line.left(i + 1);
        }
    }
    // With fewer than four separators the result is empty, which never equals a real place, so the
    // caller keeps such a line.
    return {};
}

[[noreturn]] void cannotWrite(const QString& path, int error) {
    throw EOffice(QString::fromUtf8(texts::kPasswordFileNotWritten)
                      .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, bytes.size() - done);
        // An interrupted write adds nothing to done and the loop tries again.
        if (written < 0 && errno != EINTR) {
            return false;
        }
        done += written > 0 ? written : 0;
    }
    return true;
}

}  // namespace

QString passwordFilePath() {
    const QString named = qEnvironmentVariable("PGPASSFILE");
    return named.isEmpty() ? QDir::homePath() + QStringLiteral("/.pgpass") : named;
}

void keepInPasswordFile(const settings::OfficeSettings& office, const QString& password) {
    // A line break would split the entry in two.
    if (password.contains(QLatin1Char('\n')) || password.contains(QLatin1Char('\r'))) {
        throw EOffice(QString::fromUtf8(texts::kPasswordFileNoNewLine));
    }
    const QString path = passwordFilePath();
    // An empty user is written as *, which libpq matches with any user.
    const QByteArray place = field(office.host) + ':' + QByteArray::number(office.port) + ':' +
                             field(office.database) + ':' +
                             (office.user.isEmpty() ? QByteArray("*") : field(office.user)) + ':';
    QByteArray contents;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) {
            throw EOffice(QString::fromUtf8(texts::kPasswordFileNotWritten)
                              .arg(path, existing.errorString()));
        }
        for (const QByteArray& line : existing.readAll().split('\n')) {
            if (!line.isEmpty() && placeOfLine(line) != place) {
                contents += line + '\n';
            }
        }
    }
    QByteArray line = place + field(password) + '\n';
    contents += line;
    line.fill('\0');

    // A new file beside it, readable by the user alone from the start, then
    // put in its place.
    const QByteArray target = QFile::encodeName(path);
    // In the same directory, so the rename stays within one file system; mkstemp fills in the X's
    // in place.
    QByteArray temporary = target + ".ortavel-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        contents.fill('\0');
        cannotWrite(path, errno);
    }
    const bool written =
        ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, contents) && ::fsync(fd) == 0;
    // Saved at once, as close may overwrite errno.
    const int error = errno;
    contents.fill('\0');
    // close comes first so that the descriptor is released even after a failed write; rename runs
    // only when everything before it succeeded.
    if (::close(fd) != 0 || !written || ::rename(temporary.constData(), target.constData()) != 0) {
        const int failure = written ? errno : error;
        ::unlink(temporary.constData());
        cannotWrite(path, failure);
    }
}

}  // namespace office
