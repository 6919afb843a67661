#include "office/tests/support/OfficeFixture.h"

#include <QDir>
#include <QFile>

#include "office/Session.h"

namespace office::test {

OfficeFixture::OfficeFixture(const QString& desk) {
    if (!server_.ok() || !server_.setUpOffice(QLatin1String(kDatabase), QLatin1String(kRole),
                                              QLatin1String(kPassword))) {
        return;
    }
    passFile_ = server_.passwordFile(QLatin1String(kDatabase), QLatin1String(kRole),
                                     QLatin1String(kPassword));
    qputenv("PGPASSFILE", passFile_.toLocal8Bit());
    settings_.host = server_.socketDir();
    settings_.port = server_.port();
    settings_.database = QLatin1String(kDatabase);
    settings_.user = QLatin1String(kRole);
    settings_.desk = desk;
    settings::writeOfficeSettings(settings_);
    office::settingsChanged();
    ok_ = true;
}

OfficeFixture::~OfficeFixture() {
    office::settingsChanged();
    qunsetenv("PGPASSFILE");
}

settings::OfficeSettings OfficeFixture::overTcp(int port) {
    QFile passwords(desks_.filePath(QStringLiteral("pgpass-tcp")));
    if (!passwords.open(QIODevice::WriteOnly) ||
        !passwords.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        return {};
    }
    passwords.write(
        QStringLiteral("127.0.0.1:%1:%2:%3:%4\n")
            .arg(port)
            .arg(QLatin1String(kDatabase), QLatin1String(kRole), QLatin1String(kPassword))
            .toUtf8());
    passwords.close();
    passFile_ = passwords.fileName();
    qputenv("PGPASSFILE", QFile::encodeName(passFile_));
    settings_.host = QStringLiteral("127.0.0.1");
    settings_.port = port;
    settings::writeOfficeSettings(settings_);
    office::settingsChanged();
    return settings_;
}

QProcessEnvironment OfficeFixture::deskEnvironment(const QString& desk) {
    const QString folder = desks_.filePath(desk);
    QDir().mkpath(folder);
    const QByteArray ours = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", folder.toLocal8Bit());
    settings::OfficeSettings theirs = settings_;
    theirs.desk = desk;
    settings::writeOfficeSettings(theirs);
    qputenv("XDG_CONFIG_HOME", ours);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder);
    environment.insert(QStringLiteral("PGPASSFILE"), passFile_);
    return environment;
}

}  // namespace office::test
