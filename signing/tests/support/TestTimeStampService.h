#pragma once

#include <QString>
#include <QTemporaryDir>

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <thread>

namespace signing::test {

// A time-stamping service of the test's own: OpenSSL's `ts -reply` behind
// a small HTTP server on 127.0.0.1, on a port the system gives it, with an
// authority and a time-stamping certificate of its own. The same server
// serves a CRL.
class TestTimeStampService {
  public:
    enum class Answer {
        TimeStamp,     // the time stamp asked for
        Garbage,       // a web page
        OtherImprint,  // a sound time stamp, of something else
        Silence,       // the request read, and no answer ever
    };

    TestTimeStampService();
    ~TestTimeStampService();
    TestTimeStampService(const TestTimeStampService&) = delete;
    TestTimeStampService& operator=(const TestTimeStampService&) = delete;

    QString url() const;
    void setAnswer(Answer answer) {
        answer_ = answer;
        answerAfter_ = -1;
    }
    // The time stamps asked for the next count requests, answer to those
    // after.
    void setAnswerAfter(int count, Answer answer) {
        later_ = answer;
        answerAfter_ = requests_ + count;
    }
    // The requests it answered.
    int requests() const { return requests_; }
    // Its authority's certificate and its own, PEM.
    QString authority() const { return dir_.filePath(QStringLiteral("root.pem")); }
    QString certificate() const { return dir_.filePath(QStringLiteral("tsa.pem")); }

    // A CRL it serves too, to any GET request, at crlUrl.
    void setCrl(const QByteArray& der);
    QString crlUrl() const;

    // An address on 127.0.0.1 where nothing answers.
    static QString deadUrl();

  private:
    void serve();
    // Whether connection is to be held open, unanswered.
    bool answer(int connection);
    QByteArray reply(const QByteArray& query, Answer answer);
    Answer answerNow() const;

    QTemporaryDir dir_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<Answer> answer_{Answer::TimeStamp};
    std::atomic<Answer> later_{Answer::TimeStamp};
    std::atomic<int> answerAfter_{-1};
    std::atomic<int> requests_{0};
    std::atomic<bool> stop_{false};
    std::mutex crlMutex_;
    QByteArray crl_;
    std::thread thread_;
};

// A service on 127.0.0.1, at a port the system gave it, that takes every
// connection and never answers: a service that hangs.
class SilentService {
  public:
    SilentService();
    ~SilentService();
    SilentService(const SilentService&) = delete;
    SilentService& operator=(const SilentService&) = delete;

    QString url() const;
    // The connections it took.
    int connections() const { return connections_; }

  private:
    void serve();

    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace signing::test
