#include "signing/tests/support/TestToken.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "signing/CertificateDb.h"

namespace signing::test {

QString run(const QString& program, const QStringList& arguments, bool crashOk) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        qFatal("%s did not finish", qPrintable(program));
    }
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    const bool crashed = process.exitStatus() == QProcess::CrashExit;
    if ((crashed && !crashOk) || (!crashed && process.exitCode() != 0)) {
        qFatal("%s %s failed (%d): %s %s", qPrintable(program), qPrintable(arguments.join(' ')),
               process.exitCode(), qPrintable(output), process.readAllStandardError().constData());
    }
    return output;
}

namespace {

void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

}  // namespace

TestToken::TestToken(const QString& label) : label_(label) {
    QDir(dir_.path()).mkdir(QStringLiteral("tokens"));
    QDir(dir_.path()).mkdir(QStringLiteral("setup"));
    writeText(path(QStringLiteral("softhsm2.conf")),
              "directories.tokendir = " + QFile::encodeName(path(QStringLiteral("tokens"))) +
                  "\nobjectstore.backend = file\nlog.level = ERROR\n");
    qputenv("SOFTHSM2_CONF", QFile::encodeName(path(QStringLiteral("softhsm2.conf"))));
    writeText(path(QStringLiteral("pin.txt")), QByteArray(kPin) + '\n');
    writeText(path(QStringLiteral("noise")), QByteArray(64, 'n') + "0123456789abcdef");
    writeText(path(QStringLiteral("ext.cnf")),
              "keyUsage=critical,digitalSignature,nonRepudiation\nbasicConstraints=CA:FALSE\n");
    run(QStringLiteral("softhsm2-util"),
        {"--init-token", "--free", "--label", label, "--pin", kPin, "--so-pin", "56781234"});
    // The tools reach the token through a database of their own.
    const QString setup = QStringLiteral("sql:") + path(QStringLiteral("setup"));
    run(QStringLiteral("certutil"), {"-N", "-d", setup, "--empty-password"});
    run(QStringLiteral("modutil"),
        {"-dbdir", setup, "-add", "SoftHSM", "-libfile", kModule, "-force"}, true);
    run(QStringLiteral("openssl"),
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("ca.key"), "-out",
         path("ca.pem"), "-days", "3650", "-subj", "/C=PT/O=Ortavel Teste/CN=Ortavel Teste CA",
         "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
         "keyUsage=critical,keyCertSign,cRLSign"});
    // The program's database, made as the user would, trusting the authority.
    const QString folder = databaseFolder();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString database = QStringLiteral("sql:") + folder;
    if (!QFile::exists(folder + QStringLiteral("/cert9.db"))) {
        run(QStringLiteral("certutil"), {"-N", "-d", database, "--empty-password"});
    }
    run(QStringLiteral("certutil"), {"-A", "-d", database, "-n", "Ortavel Teste CA " + label, "-t",
                                     "C,C,C", "-i", path("ca.pem")});
}

QString TestToken::databaseFolder() const {
    return certificateDbFolder();
}

QString TestToken::issue(const QString& holder, const QString& request, bool der) {
    const QString certificate = path(QStringLiteral("cert%1.pem").arg(serial_));
    QStringList arguments{
        "x509",         "-req",   "-in",          request,       "-CA",
        path("ca.pem"), "-CAkey", path("ca.key"), "-set_serial", QString::number(1000 + serial_++),
        "-days",        "365",    "-out",         certificate,   "-extfile",
        path("ext.cnf")};
    if (der) {
        arguments << "-inform"
                  << "DER";
    }
    run(QStringLiteral("openssl"), arguments);
    Q_UNUSED(holder);
    return certificate;
}

void TestToken::addSigner(const QString& holder, const QString& key) {
    const QString setup = QStringLiteral("sql:") + path(QStringLiteral("setup"));
    const QString request = path(QStringLiteral("req%1.der").arg(serial_));
    const QString kind = key.section(QLatin1Char(':'), 0, 0);
    const QString size = key.section(QLatin1Char(':'), 1);
    run(QStringLiteral("certutil"),
        {"-R", "-d", setup, "-h", label_, "-f", path("pin.txt"), "-z", path("noise"), "-k", kind,
         kind == QLatin1String("ec") ? "-q" : "-g", size, "-s",
         "CN=" + holder + ",O=Ortavel Teste,C=PT", "-o", request},
        true);
    const QString certificate = issue(holder, request, true);
    run(QStringLiteral("certutil"),
        {"-A", "-d", setup, "-h", label_, "-f", path("pin.txt"), "-n", holder, "-t", ",,", "-i",
         certificate},
        true);
}

void TestToken::addCertificateWithoutKey(const QString& holder) {
    const QString request = path(QStringLiteral("req%1.pem").arg(serial_));
    run(QStringLiteral("openssl"), {"req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                    path(QStringLiteral("away%1.key").arg(serial_)), "-out",
                                    request, "-subj", "/C=PT/O=Ortavel Teste/CN=" + holder});
    const QString certificate = issue(holder, request, false);
    const QString setup = QStringLiteral("sql:") + path(QStringLiteral("setup"));
    run(QStringLiteral("certutil"),
        {"-A", "-d", setup, "-h", label_, "-f", path("pin.txt"), "-n", holder, "-t", ",,", "-i",
         certificate},
        true);
}

}  // namespace signing::test
