// A TCP relay of a test's own between desks and a test server that listens
// on its Unix socket alone: office_test_relay <socket path>. It listens on
// 127.0.0.1, on a port the system picks, writes that port on a line of its
// standard output, and carries each connection it accepts to the socket,
// both ways, until either end closes it.
//
// Stopped (SIGSTOP), it is a silent network: the system still accepts
// connections and takes what is written to them, but nothing reaches the
// server and no answer comes back, with no reset either way, until it is
// continued (SIGCONT).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Pair {
    int desk;
    int server;
};

int listenOnLoopback() {
    const int listening = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (listening < 0 ||
        ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening, 16) != 0) {
        return -1;
    }
    socklen_t length = sizeof address;
    ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);
    return listening;
}

int connectToServer(const char* path) {
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    if (server >= 0 &&
        ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(server);
        return -1;
    }
    return server;
}

// What one end wrote, written whole to the other; false once either is done.
bool carry(int from, int to) {
    char buffer[65536];
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got <= 0) {
        return false;
    }
    for (ssize_t done = 0; done < got;) {
        const ssize_t put = ::write(to, buffer + done, static_cast<size_t>(got - done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += put;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <socket path>\n", argv[0]);
        return 2;
    }
    const int listening = listenOnLoopback();
    if (listening < 0) {
        std::perror("listen");
        return 1;
    }
    std::vector<Pair> pairs;
    for (;;) {
        std::vector<pollfd> watched{{listening, POLLIN, 0}};
        for (const Pair& pair : pairs) {
            watched.push_back({pair.desk, POLLIN, 0});
            watched.push_back({pair.server, POLLIN, 0});
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return 1;
        }
        std::vector<Pair> open;
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            const short deskEvents = watched[1 + 2 * k].revents;
            const short serverEvents = watched[2 + 2 * k].revents;
            bool alive = true;
            if (deskEvents != 0) {
                alive = carry(pairs[k].desk, pairs[k].server);
            }
            if (alive && serverEvents != 0) {
                alive = carry(pairs[k].server, pairs[k].desk);
            }
            if (alive) {
                open.push_back(pairs[k]);
            } else {
                ::close(pairs[k].desk);
                ::close(pairs[k].server);
            }
        }
        pairs = open;
        if ((watched[0].revents & POLLIN) != 0) {
            const int desk = ::accept(listening, nullptr, nullptr);
            if (desk >= 0) {
                const int server = connectToServer(argv[1]);
                if (server < 0) {
                    ::close(desk);
                } else {
                    pairs.push_back({desk, server});
                }
            }
        }
    }
}
