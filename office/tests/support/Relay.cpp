/*
 * Runs the relay program as a child process and stops or continues it by signals, so that a desk
 * sees its network fall silent and come back.
 */
#include "office/tests/support/Relay.h"

#include <QDir>

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace office::test {

Relay::Relay(const QString& socketDir) {
    process_.start(QStringLiteral(OFFICE_RELAY),
                   {QDir(socketDir).filePath(QStringLiteral(".s.PGSQL.5432"))});
    if (process_.waitForReadyRead(10000)) {
        port_ = process_.readLine().trimmed().toInt();
    }
}

Relay::~Relay() {
    // Ends the watchdog while the process still exists, so that it cannot signal a pid already
    // given up.
    resume();
    process_.kill();
    process_.waitForFinished();
}

void Relay::silence() {
    ::kill(pid(), SIGSTOP);
    watchdog_ = std::jthread([this](std::stop_token stop) {
        std::mutex mutex;
        std::unique_lock lock(mutex);
        std::condition_variable_any().wait_for(lock, stop, std::chrono::minutes(1),
                                               [] { return false; });
        ::kill(pid(), SIGCONT);
    });
}

void Relay::resume() {
    // Replacing the jthread wakes and joins the old one.
    watchdog_ = {};
    if (pid() > 0) {
        ::kill(pid(), SIGCONT);
    }
}

}  // namespace office::test
