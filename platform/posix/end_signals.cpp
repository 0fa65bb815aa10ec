#include "platform/end_signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <utility>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Counted from the first signal.
constexpr std::chrono::milliseconds kOverdueAfter{1000};
constexpr std::chrono::milliseconds kEndAfter{5000};

sigset_t EndSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

int MakeEvent() {
    const int descriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (descriptor < 0) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    return descriptor;
}

void Post(int event) {
    const std::uint64_t one = 1;
    while (write(event, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

// Waits until `descriptor` can be read or `timeout` has passed (-1: no time-out); true when it
// can be read.
bool WaitReadable(int descriptor, int timeout_milliseconds) {
    pollfd watched{descriptor, POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&watched, 1, timeout_milliseconds)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

// Milliseconds left until `deadline`, none when it has passed.
int MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

EndSignals::EndSignals(std::string forced_end_notice)
    : forced_end_notice_(std::move(forced_end_notice)) {
    const sigset_t set = EndSignalSet();
    if (const int error = pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0) {
        throw std::system_error(error, std::generic_category(), "pthread_sigmask");
    }
    signals_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signals_ < 0) {
        throw std::system_error(errno, std::generic_category(), "signalfd");
    }
    try {
        notice_ = MakeEvent();
        stop_ = MakeEvent();
        watcher_ = std::thread([this] { Watch(); });
    } catch (...) {
        for (const int descriptor : {signals_, notice_, stop_}) {
            if (descriptor >= 0) {
                close(descriptor);
            }
        }
        throw;
    }
}

EndSignals::~EndSignals() {
    Post(stop_);
    watcher_.join();
    close(signals_);
    close(notice_);
    close(stop_);
}

bool EndSignals::Take() {
    std::uint64_t count = 0;
    return read(notice_, &count, sizeof count) == static_cast<ssize_t>(sizeof count);
}

void EndSignals::SetOverdueAction(std::function<void()> action) {
    const std::lock_guard lock(action_mutex_);
    overdue_action_ = std::move(action);
}

void EndSignals::Watch() {
    // The first signal, passed on to the descriptor.
    pollfd watched[] = {{signals_, POLLIN, 0}, {stop_, POLLIN, 0}};
    while (poll(watched, 2, -1) < 0 && errno == EINTR) {
    }
    if ((watched[1].revents & POLLIN) != 0) {
        return;
    }
    signalfd_siginfo info{};
    while (read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    }
    const Clock::time_point signalled = Clock::now();
    Post(notice_);

    // A program that is in its message loop takes it at once, and ends well within the times
    // below; one that does not is stuck in a call of a library.
    if (WaitReadable(stop_, MillisecondsUntil(signalled + kOverdueAfter))) {
        return;
    }
    // Still readable: the signal has not been taken.
    if (WaitReadable(notice_, 0)) {
        std::function<void()> action;
        {
            const std::lock_guard lock(action_mutex_);
            action = overdue_action_;
        }
        if (action) {
            action();
        }
    }
    // Counted from the signal, so that an overdue action that takes its time does not put the
    // end off.
    if (WaitReadable(stop_, MillisecondsUntil(signalled + kEndAfter))) {
        return;
    }
    // The rows done are committed; the database rolls back the one in hand, as when the process
    // is killed. Nothing of the program's is left to save: its exit handlers would wait for the
    // same stuck call.
    for (std::string_view rest = forced_end_notice_; !rest.empty();) {
        const ssize_t written = write(STDERR_FILENO, rest.data(), rest.size());
        if (written <= 0 && errno != EINTR) {
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(std::max<ssize_t>(written, 0)));
    }
    _exit(0);
}

}  // namespace platform
