#pragma once

#include <QProcess>
#include <QString>

#include <sys/types.h>

#include <thread>

namespace office::test {

// The relay (office_test_relay) between a desk and a test's server, which
// listens on its Unix socket alone: the desk reaches the server over TCP on
// 127.0.0.1, port(), through it. Stopped, it is a silent network (nothing
// arrives, no reset); continued, the network is back.
class Relay {
  public:
    // Started for the server whose socket is in socketDir; port() is 0
    // when it did not start.
    explicit Relay(const QString& socketDir);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    int port() const { return port_; }
    // Silent until resumed, or for a minute at most: a desk that blocks on
    // the silent network then goes on, to fail what its test asks of it
    // rather than hang.
    void silence();
    void resume();

  private:
    pid_t pid() const { return static_cast<pid_t>(process_.processId()); }

    QProcess process_;
    int port_ = 0;
    std::jthread watchdog_;
};

}  // namespace office::test
