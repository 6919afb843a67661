#include "frame/EndRequest.h"

#include <csignal>

namespace frame {
namespace {

volatile std::sig_atomic_t deferring = 0;
volatile std::sig_atomic_t requested = 0;

// Only what a signal handler may call: the signal's default put back and
// raised again (delivered as the handler returns), or the request noted.
extern "C" void onTerm(int) {
    if (deferring == 0) {
        std::signal(SIGTERM, SIG_DFL);
        std::raise(SIGTERM);
        return;
    }
    requested = 1;
}

void watchTerm() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = onTerm;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;  // a read or write the signal comes in goes on
        return sigaction(SIGTERM, &action, nullptr) == 0;
    }();
    (void)installed;
}

}  // namespace

EndDeferred::EndDeferred() {
    watchTerm();
    deferring = deferring + 1;
}

EndDeferred::~EndDeferred() {
    deferring = deferring - 1;
    if (deferring == 0 && requested != 0) {
        std::signal(SIGTERM, SIG_DFL);
        std::raise(SIGTERM);
    }
}

bool endRequested() {
    return requested != 0;
}

}  // namespace frame
