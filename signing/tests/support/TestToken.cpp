/*
 * Drives softhsm2-util, certutil, modutil and openssl to make a token, an authority and signers in
 * a temporary folder. The constructor sets up what the other methods rely on: the token, the
 * tools' database and the authority's key. addSigner has the token make a key and a request; issue
 * turns the request into a certificate and adds its line to index.txt, the record that the OCSP
 * responder and the CRL are made from. revoke rewrites that line, so the certificate must be
 * issued first. serial_ numbers both the files and the certificates.
 */
#include "signing/tests/support/TestToken.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "signing/CertificateDb.h"

namespace signing::test {

QString run(const QString& program, const QStringList& arguments, bool crashOk) {
    QProcess process;
    // Kept apart so that the returned text is standard output alone; the errors appear just in the
    // failure message.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    // With its input closed, a tool that prompts meets an end of file instead of waiting for the
    // two minutes to pass.
    process.closeWriteChannel();
    // Also false when the program could not be started.
    if (!process.waitForFinished(120000)) {
        qFatal("%s did not finish", qPrintable(program));
    }
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    const bool crashed = process.exitStatus() == QProcess::CrashExit;
    // The exit code means nothing after a crash, so the two are judged apart: crashOk lets a crash
    // pass, but an ordinary exit with another code than 0 still fails.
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
    // Set before the first tool runs, as the tools inherit it from this process. A second
    // TestToken replaces the value for the whole process.
    qputenv("SOFTHSM2_CONF", QFile::encodeName(path(QStringLiteral("softhsm2.conf"))));
    writeText(path(QStringLiteral("pin.txt")), QByteArray(kPin) + '\n');
    // certutil takes its random seed from this file (-z); without one it asks for keys to be
    // typed.
    writeText(path(QStringLiteral("noise")), QByteArray(64, 'n') + "0123456789abcdef");
    writeText(path(QStringLiteral("ext.cnf")),
              "keyUsage=critical,digitalSignature,nonRepudiation\nbasicConstraints=CA:FALSE\n");
    // --free takes the first slot without a token, so no slot number needs to be known.
    run(QStringLiteral("softhsm2-util"),
        {"--init-token", "--free", "--label", label, "--pin", kPin, "--so-pin", "56781234"});
    // The tools reach the token through a database of their own.
    const QString setup = QStringLiteral("sql:") + path(QStringLiteral("setup"));
    run(QStringLiteral("certutil"), {"-N", "-d", setup, "--empty-password"});
    // -force skips modutil's questions, which nobody is there to answer.
    run(QStringLiteral("modutil"),
        {"-dbdir", setup, "-add", "SoftHSM", "-libfile", kModule, "-force"}, true);
    // -nodes leaves the authority's key unencrypted, so later commands can sign with it without
    // asking for a passphrase.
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
    // Made just once: when the configuration folder already has a database, from an earlier token
    // for instance, this authority is added to it.
    if (!QFile::exists(folder + QStringLiteral("/cert9.db"))) {
        run(QStringLiteral("certutil"), {"-N", "-d", database, "--empty-password"});
    }
    // "C,C,C" marks the authority as a trusted issuer for TLS, e-mail and object signing, in that
    // order.
    run(QStringLiteral("certutil"), {"-A", "-d", database, "-n", "Ortavel Teste CA " + label, "-t",
                                     "C,C,C", "-i", path("ca.pem")});
}

QString TestToken::databaseFolder() const {
    return certificateDbFolder();
}

TestToken::~TestToken() {
    // Stopped while dir_ still exists: the members go after this body, and the temporary folder
    // holds the files the responder works with.
    if (responder_) {
        responder_->kill();
        responder_->waitForFinished(5000);
    }
}

QString TestToken::ocspUrl() {
    // Chosen once and kept, because certificates already issued carry this address and a restarted
    // responder has to be found at it.
    if (ocspPort_ == 0) {
        // A port the system gives, let go of for the responder to take.
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            qFatal("no port on 127.0.0.1");
        }
        ocspPort_ = ntohs(address.sin_port);
        ::close(fd);
    }
    return QStringLiteral("http://127.0.0.1:%1").arg(ocspPort_);
}

void TestToken::startOcspResponder() {
    // Called for its effect: it settles ocspPort_ when no address was asked for yet.
    ocspUrl();
    // A file left by an earlier responder would make ocspAsked true before this one is asked
    // anything.
    QFile::remove(path(QStringLiteral("ocsp-request.der")));
    responder_ = std::make_unique<QProcess>();
    responder_->setProcessChannelMode(QProcess::MergedChannels);
    // The authority's own certificate signs the responses, so no separate responder certificate is
    // needed. -ignore_err keeps it serving after a request it cannot read.
    responder_->start(QStringLiteral("openssl"),
                      {"ocsp", "-index", path("index.txt"), "-port", QString::number(ocspPort_),
                       "-rsigner", path("ca.pem"), "-rkey", path("ca.key"), "-CA", path("ca.pem"),
                       "-ignore_err", "-reqout", path("ocsp-request.der")});
    // Ready once it says so (a connection made to find out would hold it).
    QByteArray said;
    // The output is gathered, as the message may arrive in pieces. The ten seconds count anew with
    // each piece; a responder that exits ends the loop as well.
    while (responder_->waitForReadyRead(10000)) {
        said += responder_->readAll();
        if (said.contains("waiting for OCSP client connections")) {
            return;
        }
    }
    qFatal("the OCSP responder did not start");
}

void TestToken::stopOcspResponder() {
    if (responder_) {
        responder_->kill();
        responder_->waitForFinished(5000);
        // ocspPort_ is left as it is, so the next start listens at the same address.
        responder_.reset();
    }
}

bool TestToken::ocspAsked() const {
    // The responder writes each request it reads there.
    return QFile::exists(path(QStringLiteral("ocsp-request.der")));
}

void TestToken::revoke(const QString& holder, const QDateTime& at) {
    QFile index(path(QStringLiteral("index.txt")));
    if (!index.open(QIODevice::ReadOnly)) {
        qFatal("no index of the authority");
    }
    QList<QByteArray> lines = index.readAll().split('\n');
    index.close();
    // A line has six fields parted by tabs: status, expiry, revocation time, serial, file,
    // subject. "V", expiry, "", "03E9", "unknown", "/C=PT/O=Ortavel Teste/CN=Rui" becomes "R" with
    // the third field filled. The empty piece after the last line end has one field and passes
    // unchanged, so the join restores that line end.
    for (QByteArray& line : lines) {
        QList<QByteArray> fields = line.split('\t');
        // Matching from "CN=" to the end keeps a name that merely ends like the holder's out. Each
        // certificate of that holder is revoked; when there is none, the file stays as it was.
        if (fields.size() == 6 && fields[5].endsWith("CN=" + holder.toUtf8())) {
            fields[0] = "R";
            const QDateTime when = at.isValid() ? at : QDateTime::currentDateTimeUtc().addSecs(-60);
            fields[2] = when.toUTC().toString("yyMMddHHmmss'Z'").toLatin1();
            line = fields.join('\t');
        }
    }
    writeText(index.fileName(), lines.join('\n'));
}

QByteArray TestToken::crl() {
    writeText(path(QStringLiteral("ca.cnf")),
              "[ ca ]\ndefault_ca = test\n[ test ]\ndatabase = " +
                  QFile::encodeName(path(QStringLiteral("index.txt"))) +
                  "\ncrlnumber = " + QFile::encodeName(path(QStringLiteral("crlnumber"))) +
                  "\ndefault_md = sha256\ndefault_crl_days = 30\n");
    // Written anew on each call, so each CRL bears the number 1.
    writeText(path(QStringLiteral("crlnumber")), "01\n");
    // `openssl ca` needs its database file to exist; before the first certificate is issued an
    // empty one gives a CRL with nothing revoked.
    if (!QFile::exists(path(QStringLiteral("index.txt")))) {
        writeText(path(QStringLiteral("index.txt")), "");
    }
    run(QStringLiteral("openssl"),
        {"ca", "-gencrl", "-config", path("ca.cnf"), "-keyfile", path("ca.key"), "-cert",
         path("ca.pem"), "-out", path("crl.pem")});
    // `openssl ca` writes the CRL as PEM; this turns it into the DER that the method returns.
    run(QStringLiteral("openssl"),
        {"crl", "-in", path("crl.pem"), "-outform", "DER", "-out", path("crl.der")});
    QFile file(path(QStringLiteral("crl.der")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestToken::issueDated(const QString& request, const QString& extensions, int serial,
                           const Validity& validity, const QString& certificate) {
    // `openssl ca` is used here because it takes both a start and an end date, where issue's other
    // way, `x509 -req` with -days, counts from now.
    writeText(path(QStringLiteral("issuing.cnf")),
              "[ ca ]\ndefault_ca = issuing\n[ issuing ]\ndatabase = " +
                  QFile::encodeName(path(QStringLiteral("issued.txt"))) +
                  "\nnew_certs_dir = " + QFile::encodeName(dir_.path()) +
                  "\nserial = " + QFile::encodeName(path(QStringLiteral("issuing.serial"))) +
                  "\ndefault_md = sha256\nunique_subject = no\npolicy = any\n"
                  "[ any ]\ncommonName = supplied\norganizationName = optional\n"
                  "countryName = optional\n");
    // A database apart from index.txt, emptied each time: issue writes the index line itself, and
    // this command would otherwise add a second one.
    writeText(path(QStringLiteral("issued.txt")), "");
    // openssl reads the serial as pairs of hexadecimal digits, so it is padded to an even count:
    // 1001 is 3E9 and is written "03E9".
    writeText(path(QStringLiteral("issuing.serial")),
              QByteArray::number(serial, 16).toUpper().rightJustified(4, '0') + '\n');
    // The ASN.1 UTCTime form, with a two-digit year: 4 May 2031, 10:20:30 UTC gives
    // "310504102030Z".
    const auto utc = [](const QDateTime& at) {
        return at.toUTC().toString(QStringLiteral("yyMMddHHmmss'Z'"));
    };
    // -batch issues without asking for confirmation, and -notext keeps the file to the PEM alone.
    // Without a start date the certificate is valid since yesterday, so it is in force at once.
    run(QStringLiteral("openssl"),
        {"ca",
         "-batch",
         "-config",
         path("issuing.cnf"),
         "-cert",
         path("ca.pem"),
         "-keyfile",
         path("ca.key"),
         "-in",
         request,
         "-out",
         certificate,
         "-extfile",
         extensions,
         "-preserveDN",
         "-notext",
         "-startdate",
         utc(validity.from.isValid() ? validity.from : QDateTime::currentDateTimeUtc().addDays(-1)),
         "-enddate",
         utc(validity.until)});
}

QString TestToken::issue(const QString& holder, const QString& request, bool der,
                         const Services& services, const Validity& validity) {
    const QString certificate = path(QStringLiteral("cert%1.pem").arg(serial_));
    // The first certificate is cert1.pem with serial 1001, and serial_ is then 2. Callers name
    // their request file from serial_ before calling, so request and certificate share a number.
    const int serial = 1000 + serial_++;
    QString extensions = path("ext.cnf");
    if (!services.ocsp.isEmpty() || !services.crl.isEmpty()) {
        // A file of its own, since ext.cnf serves the other certificates. It replaces ext.cnf for
        // this one, so the basic extensions are repeated in it.
        extensions = path(QStringLiteral("ext%1.cnf").arg(serial));
        QByteArray text =
            "keyUsage=critical,digitalSignature,nonRepudiation\nbasicConstraints=CA:FALSE\n";
        if (!services.ocsp.isEmpty()) {
            text += "authorityInfoAccess=OCSP;URI:" + services.ocsp.toUtf8() + '\n';
        }
        if (!services.crl.isEmpty()) {
            text += "crlDistributionPoints=URI:" + services.crl.toUtf8() + '\n';
        }
        writeText(extensions, text);
    }
    // The end date alone decides: a start date given without one has no effect, and the
    // certificate runs for 365 days from now.
    const bool dated = validity.until.isValid();
    if (dated) {
        QString pem = request;
        if (der) {
            pem = path(QStringLiteral("req%1.pem").arg(serial));
            run(QStringLiteral("openssl"), {"req", "-inform", "DER", "-in", request, "-out", pem});
        }
        issueDated(pem, extensions, serial, validity, certificate);
    } else {
        QStringList arguments{
            "x509",         "-req",   "-in",          request,       "-CA",
            path("ca.pem"), "-CAkey", path("ca.key"), "-set_serial", QString::number(serial),
            "-days",        "365",    "-out",         certificate,   "-extfile",
            extensions};
        // Tells openssl the form of the request: certutil writes DER, openssl itself PEM.
        if (der) {
            arguments << "-inform"
                      << "DER";
        }
        run(QStringLiteral("openssl"), arguments);
    }
    // The authority's record of it, as its OCSP responder and CRL read it.
    QFile index(path(QStringLiteral("index.txt")));
    // Append creates the file for the first certificate and keeps the lines of those before.
    if (!index.open(QIODevice::Append)) {
        qFatal("cannot write the authority's index");
    }
    // The serial must be the certificate's own, in hexadecimal, or a status asked by serial would
    // not find it. The empty third field is where revoke puts its time, and the holder comes last
    // because revoke looks for it there.
    index.write("V\t" +
                (dated ? validity.until.toUTC() : QDateTime::currentDateTimeUtc().addDays(365))
                    .toString("yyMMddHHmmss'Z'")
                    .toLatin1() +
                "\t\t" + QByteArray::number(serial, 16).toUpper().rightJustified(4, '0') +
                "\tunknown\t/C=PT/O=Ortavel Teste/CN=" + holder.toUtf8() + '\n');
    return certificate;
}

void TestToken::addSigner(const QString& holder, const QString& key, const Services& services,
                          const Validity& validity) {
    const QString setup = QStringLiteral("sql:") + path(QStringLiteral("setup"));
    const QString request = path(QStringLiteral("req%1.der").arg(serial_));
    // "ec:nistp256" gives the kind "ec" and "-q nistp256" below; "rsa:2048" gives "-g 2048".
    const QString kind = key.section(QLatin1Char(':'), 0, 0);
    const QString size = key.section(QLatin1Char(':'), 1);
    // -h has the key made on the token, so just the request comes out as a file. A crash is let
    // pass here; a request that was not written then fails the openssl command in issue.
    run(QStringLiteral("certutil"),
        {"-R", "-d", setup, "-h", label_, "-f", path("pin.txt"), "-z", path("noise"), "-k", kind,
         kind == QLatin1String("ec") ? "-q" : "-g", size, "-s",
         "CN=" + holder + ",O=Ortavel Teste,C=PT", "-o", request},
        true);
    const QString certificate = issue(holder, request, true, services, validity);
    // Stored under the holder's name with no trust flags (",,"): trust in it has to come from the
    // authority that issued it.
    run(QStringLiteral("certutil"),
        {"-A", "-d", setup, "-h", label_, "-f", path("pin.txt"), "-n", holder, "-t", ",,", "-i",
         certificate},
        true);
}

void TestToken::addCertificateWithoutKey(const QString& holder) {
    const QString request = path(QStringLiteral("req%1.pem").arg(serial_));
    // openssl makes this key as a file in the temporary folder, and no command puts it on the
    // token; only the certificate is added below.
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
