/*
 * Makes a certification authority and a time-stamping certificate with the openssl tool, then
 * answers HTTP on a loopback port from one background thread. The files `openssl ts` reads are
 * written before the thread starts, so a request finds them in place. A connection goes from serve
 * to answer, which sends the CRL for a GET and otherwise what reply got from an openssl process.
 * The test's thread steers the answers through atomics and a CRL under a mutex. A second, simpler
 * service takes connections and leaves them unanswered.
 */
#include "signing/tests/support/TestTimeStampService.h"

#include <QFile>
#include <QList>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "signing/tests/support/TestToken.h"

namespace signing::test {

namespace {

void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

// A socket listening on 127.0.0.1 at a port the system chose, and the port.
int listenOnLoopback(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 has bind choose a free port, which getsockname reads back below. The socket listens
    // by the time the port is known, so a client may connect before the serving thread accepts.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 8) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        qFatal("cannot listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return fd;
}

bool sendAll(int fd, const QByteArray& bytes) {
    for (qsizetype sent = 0; sent < bytes.size();) {
        // send may take fewer bytes than offered, hence the loop. MSG_NOSIGNAL turns a client that
        // has gone into an error here; a SIGPIPE would end the whole test process.
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += n;
    }
    return true;
}

}  // namespace

TestTimeStampService::TestTimeStampService() {
    const auto path = [this](const char* name) { return dir_.filePath(QString::fromLatin1(name)); };
    // `openssl ts` refuses a signer certificate without the critical timeStamping usage. The
    // extensions come from this file since `x509 -req` is given them by -extfile, not by the
    // request.
    writeText(path("ext.cnf"),
              "extendedKeyUsage=critical,timeStamping\nkeyUsage=critical,digitalSignature\n"
              "basicConstraints=CA:FALSE\n");
    run(QStringLiteral("openssl"),
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("root.key"), "-out",
         path("root.pem"), "-days", "3650", "-subj",
         "/C=PT/O=Ortavel Teste/CN=Ortavel Teste TSA CA", "-addext",
         "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    run(QStringLiteral("openssl"),
        {"req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", path("tsa.key"), "-out",
         path("tsa.csr"), "-subj", "/C=PT/O=Ortavel Teste/CN=Ortavel Teste TSA"});
    run(QStringLiteral("openssl"), {"x509", "-req", "-in", path("tsa.csr"), "-CA", path("root.pem"),
                                    "-CAkey", path("root.key"), "-set_serial", "77", "-days", "365",
                                    "-extfile", path("ext.cnf"), "-out", path("tsa.pem")});
    // openssl reads this number and raises it with each reply, so time stamps get serials of their
    // own.
    writeText(path("serial"), "01\n");
    writeText(path("ts.cnf"),
              "[ tsa ]\ndefault_tsa = service\n[ service ]\n"
              "serial = " +
                  QFile::encodeName(path("serial")) +
                  "\nsigner_cert = " + QFile::encodeName(path("tsa.pem")) +
                  "\ncerts = " + QFile::encodeName(path("root.pem")) +
                  "\nsigner_key = " + QFile::encodeName(path("tsa.key")) +
                  "\nsigner_digest = sha256\ndefault_policy = 1.2.3.4.1\n"
                  "digests = sha256, sha384, sha512\naccuracy = secs:1\n"
                  "ess_cert_id_alg = sha256\n");
    // A sound request of something else, answered for the wrong imprint.
    writeText(path("other.txt"), "outra coisa");
    run(QStringLiteral("openssl"), {"ts", "-query", "-data", path("other.txt"), "-sha256", "-cert",
                                    "-out", path("other.tsq")});
    listener_ = listenOnLoopback(port_);
    thread_ = std::thread([this] { serve(); });
}

TestTimeStampService::~TestTimeStampService() {
    // The flag comes before the join, which would otherwise not end, and the socket is closed
    // after it, so serve doesn't poll a closed descriptor. An answer under way is finished first.
    stop_ = true;
    thread_.join();
    ::close(listener_);
}

QString TestTimeStampService::url() const {
    return QStringLiteral("http://127.0.0.1:%1/tsa").arg(port_);
}

QString TestTimeStampService::deadUrl() {
    int port = 0;
    // Listening gives a port number that was free; with the socket closed again, a connection
    // there is refused at once instead of hanging.
    const int fd = listenOnLoopback(port);
    ::close(fd);
    return QStringLiteral("http://127.0.0.1:%1/tsa").arg(port);
}

void TestTimeStampService::setCrl(const QByteArray& der) {
    // The serving thread reads crl_ under the same lock, in answer.
    const std::lock_guard<std::mutex> lock(crlMutex_);
    crl_ = der;
}

QString TestTimeStampService::crlUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/ca.crl").arg(port_);
}

void TestTimeStampService::serve() {
    // Connections left silent stay open here until the service stops, so the client sees no end of
    // stream and has to give up by its own time limit.
    QList<int> held;
    while (!stop_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 100 ms limit is what lets the loop notice stop_ when nobody connects.
        if (poll(&waiting, 1, 100) <= 0) {
            continue;
        }
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection < 0) {
            continue;
        }
        if (answer(connection)) {
            held << connection;
        } else {
            ::close(connection);
        }
    }
    for (const int connection : held) {
        ::close(connection);
    }
}

bool TestTimeStampService::answer(int connection) {
    QByteArray received;
    qsizetype bodyAt = -1;
    qsizetype length = 0;
    char buffer[4096];
    // Reads until the header and the body it announces are in. With a header of 120 bytes and a
    // Content-Length of 60, bodyAt is 120 and reading goes on to 180 bytes. A GET without that
    // line keeps length at 0 and ends with its header.
    while (bodyAt < 0 || received.size() < bodyAt + length) {
        pollfd waiting{connection, POLLIN, 0};
        if (poll(&waiting, 1, 5000) <= 0) {
            return false;
        }
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return false;
        }
        received.append(buffer, n);
        if (bodyAt < 0 && received.contains("\r\n\r\n")) {
            bodyAt = received.indexOf("\r\n\r\n") + 4;
            for (const QByteArray& line : received.left(bodyAt).split('\n')) {
                if (line.toLower().startsWith("content-length:")) {
                    // 15 is the length of "content-length:"; trimmed also drops the '\r' that
                    // splitting at '\n' leaves.
                    length = line.mid(15).trimmed().toLongLong();
                }
            }
        }
    }
    // A GET is answered before requests_ is raised, so fetching the CRL doesn't use up the count
    // given to setAnswerAfter.
    if (received.startsWith("GET ")) {
        const std::lock_guard<std::mutex> lock(crlMutex_);
        sendAll(connection,
                "HTTP/1.1 200 OK\r\nContent-Type: application/pkix-crl\r\n"
                "Content-Length: " +
                    QByteArray::number(crl_.size()) + "\r\nConnection: close\r\n\r\n" + crl_);
        return false;
    }
    // Chosen before the count goes up. After setAnswerAfter(2) with 5 requests made, answerAfter_
    // is 7: the requests that find 5 and 6 get time stamps, the one that finds 7 gets the later
    // answer.
    const Answer now = answerNow();
    ++requests_;
    if (now == Answer::Silence) {
        return true;
    }
    const QByteArray body = reply(received.mid(bodyAt, length), now);
    // The web page too comes with status 200, so a client can tell it only by its type or its
    // body.
    const QByteArray type = now == Answer::Garbage ? "text/html" : "application/timestamp-reply";
    sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: " + type +
                            "\r\nContent-Length: " + QByteArray::number(body.size()) +
                            "\r\nConnection: close\r\n\r\n" + body);
    return false;
}

TestTimeStampService::Answer TestTimeStampService::answerNow() const {
    if (answerAfter_ < 0) {
        return answer_;
    }
    return requests_ >= answerAfter_ ? later_.load() : Answer::TimeStamp;
}

QByteArray TestTimeStampService::reply(const QByteArray& query, Answer answer) {
    if (answer == Answer::Garbage) {
        return "<html><body>Servi\xc3\xa7o em manuten\xc3\xa7\xc3\xa3o</body></html>";
    }
    const QString asked = dir_.filePath(QStringLiteral("asked.tsq"));
    const QString replied = dir_.filePath(QStringLiteral("reply.tsr"));
    // The two file names are reused for each request, which works because one thread answers them
    // one after another.
    writeText(asked, query);
    QProcess openssl;
    // For OtherImprint the query prepared in the constructor is answered instead: the token is
    // properly signed, but its imprint and nonce are those of the other query.
    openssl.start(
        QStringLiteral("openssl"),
        {"ts", "-reply", "-config", dir_.filePath(QStringLiteral("ts.cnf")), "-queryfile",
         answer == Answer::OtherImprint ? dir_.filePath(QStringLiteral("other.tsq")) : asked,
         "-out", replied});
    openssl.waitForFinished(60000);
    QFile file(replied);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

SilentService::SilentService() {
    listener_ = listenOnLoopback(port_);
    thread_ = std::thread([this] { serve(); });
}

SilentService::~SilentService() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
}

QString SilentService::url() const {
    return QStringLiteral("http://127.0.0.1:%1/tsa").arg(port_);
}

// Each connection taken and held open, unread, until it ends.
void SilentService::serve() {
    QList<int> held;
    while (!stop_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (poll(&waiting, 1, 100) <= 0) {
            continue;
        }
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection >= 0) {
            // Closing it would show the client an end of stream, which is a failed answer and not
            // a hang.
            held << connection;
            ++connections_;
        }
    }
    for (const int connection : held) {
        ::close(connection);
    }
}

}  // namespace signing::test
