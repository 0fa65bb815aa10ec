/*
 * Forwards bytes between clients on a loopback port and one target server, with a single thread
 * that polls every socket. The test's thread steers it through pipes: Tell writes a command byte
 * to wake_, which wakes the poll in Run. Freeze then waits for an answer on done_, while Cut waits
 * for the thread to end. Once started, the thread alone uses and closes the listener and the
 * relayed sockets; the pipes belong to the object and are closed only after the thread has been
 * joined.
 */
#include "support/loopback_relay.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace test_support {
namespace {

// The commands the relay thread takes through its wake pipe.
constexpr char kCut = 0;
constexpr char kFreeze = 1;

[[noreturn]] void Fail(const char* what) {
    // Takes errno as it stands, so call this before anything else can change it.
    throw std::system_error(errno, std::generic_category(), what);
}

int ConnectTo(const std::string& host, int port) {
    addrinfo hints{};
    // IPv4 only, and only the first address found is tried; a failure of any step gives -1.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return -1;
    }
    int fd = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    if (fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(found);
    return fd;
}

// Copies what `from` has to `to`; false when `from` ended or either side failed.
bool Pass(int from, int to) {
    char buffer[16384];
    // Called after poll reported the socket, so this does not normally wait. 0 means the peer
    // closed its side, and it ends the pair just as an error does.
    const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
    if (got <= 0) {
        return false;
    }
    // send may take only a part: with 16384 bytes read and 10000 sent, the next turn offers the
    // remaining 6384 from offset 10000. Without MSG_NOSIGNAL, sending to a closed peer would raise
    // SIGPIPE and end the whole test process.
    for (ssize_t sent = 0; sent < got;) {
        const ssize_t n =
            ::send(to, buffer + sent, static_cast<std::size_t>(got - sent), MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += n;
    }
    return true;
}

}  // namespace

int BindToFreeLoopbackPort(int fd) {
    // The zeroed port asks the system to choose one; getsockname then reads back which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return -1;
    }
    return ntohs(address.sin_port);
}

int FreeLoopbackPort() {
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        Fail("socket");
    }
    const int port = BindToFreeLoopbackPort(probe);
    // close may overwrite errno, so the cause of a failed bind is kept across it.
    const int error = errno;
    close(probe);
    if (port < 0) {
        errno = error;
        Fail("bind");
    }
    return port;
}

LoopbackRelay::LoopbackRelay(std::string target_host, int target_port)
    : target_host_(std::move(target_host)), target_port_(target_port) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) {
        Fail("socket");
    }
    port_ = BindToFreeLoopbackPort(listener_);
    // Listening starts before the thread does, so a client that connects right after construction
    // waits in the queue until Run accepts it.
    if (port_ < 0 || ::listen(listener_, 4) != 0 || ::pipe(wake_) != 0 || ::pipe(done_) != 0) {
        const int error = errno;
        ::close(listener_);
        throw std::system_error(error, std::generic_category(), "relay listener");
    }
    // Comes last because Run uses the listener and both pipes from its first turn.
    thread_ = std::thread([this] { Run(); });
}

LoopbackRelay::~LoopbackRelay() {
    // The thread must be gone before its pipes are closed, as it polls one and writes to the
    // other.
    Cut();
    ::close(wake_[0]);
    ::close(wake_[1]);
    ::close(done_[0]);
    ::close(done_[1]);
}

void LoopbackRelay::Tell(char command) {
    if (::write(wake_[1], &command, 1) != 1) {
        Fail("relay wake");
    }
}

void LoopbackRelay::Cut() {
    // After the first Cut the thread is joined, so a repeated call, such as the destructor's, does
    // nothing.
    if (!thread_.joinable()) {
        return;
    }
    Tell(kCut);
    thread_.join();
}

void LoopbackRelay::Freeze() {
    if (!thread_.joinable()) {
        return;
    }
    Tell(kFreeze);
    // Blocks until Run confirms the command; from then on no more data is forwarded.
    char taken = 0;
    if (::read(done_[0], &taken, 1) != 1) {
        Fail("relay freeze");
    }
}

void LoopbackRelay::Run() {
    // Pairs of client and server sockets; data goes from each to its partner (index ^ 1).
    std::vector<int> sockets;
    const auto close_pair = [&sockets](std::size_t first) {
        ::shutdown(sockets[first], SHUT_RDWR);
        ::shutdown(sockets[first + 1], SHUT_RDWR);
        ::close(sockets[first]);
        ::close(sockets[first + 1]);
        sockets.erase(sockets.begin() + static_cast<std::ptrdiff_t>(first),
                      sockets.begin() + static_cast<std::ptrdiff_t>(first + 2));
    };
    bool frozen = false;
    for (;;) {
        // Frozen, it waits for the next command alone.
        std::vector<pollfd> watched = {{wake_[0], POLLIN, 0}, {frozen ? -1 : listener_, POLLIN, 0}};
        // poll skips negative descriptors and reports nothing for them. Frozen sockets thus stay
        // open and keep their places: sockets[i] is always watched[i + 2].
        for (const int fd : sockets) {
            watched.push_back({frozen ? -1 : fd, POLLIN, 0});
        }
        // An interrupted poll leaves the zero revents set above, so the rest of that turn finds
        // nothing to do.
        if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) {
            break;
        }
        if (watched[0].revents != 0) {
            // A pipe that cannot be read counts as a cut.
            char command = kCut;
            if (::read(wake_[0], &command, 1) != 1 || command == kCut) {
                break;
            }
            frozen = true;
            const char taken = 1;
            if (::write(done_[1], &taken, 1) != 1) {
                break;
            }
            // Drops whatever else this poll reported, so data that arrived together with the
            // command is not passed on after Freeze has returned.
            continue;
        }
        // Ended pairs are only marked during the pass; erasing them at once would shift sockets
        // against watched.
        std::vector<bool> ended(sockets.size() / 2, false);
        for (std::size_t i = 0; i < sockets.size(); ++i) {
            // Partners differ in the lowest bit: 4 and 5 form pair 2. Once one side has failed,
            // the other is not tried again.
            if (!ended[i / 2] && watched[i + 2].revents != 0 &&
                !Pass(sockets[i], sockets[i ^ 1u])) {
                ended[i / 2] = true;
            }
        }
        // Goes backwards because erasing moves the later pairs down: with pairs 0 and 2 ended,
        // closing 2 first leaves the position of 0 unchanged.
        for (std::size_t pair = ended.size(); pair-- > 0;) {
            if (ended[pair]) {
                close_pair(pair * 2);
            }
        }
        // New sockets are added after the pass, since watched has no entries for them until the
        // next turn.
        if ((watched[1].revents & POLLIN) != 0) {
            const int client = ::accept(listener_, nullptr, nullptr);
            const int server = client >= 0 ? ConnectTo(target_host_, target_port_) : -1;
            if (server >= 0) {
                sockets.push_back(client);
                sockets.push_back(server);
            } else if (client >= 0) {
                ::close(client);
            }
        }
    }
    // Reached by every way out of the loop, so both Cut and a failed poll leave no relayed
    // connection open.
    while (!sockets.empty()) {
        close_pair(0);
    }
    ::close(listener_);
}

}  // namespace test_support
