#include "platform/process_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

void OpenStandardDescriptors() noexcept {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) {
            continue;
        }
        // The lowest free number: this one, as the lower ones are open by now.
        const int opened = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != descriptor) {
            close(opened);
        }
    }
}

void IgnoreFileSizeLimitSignal() noexcept {
    signal(SIGXFSZ, SIG_IGN);
}

void IgnoreBrokenPipeSignal() noexcept {
    signal(SIGPIPE, SIG_IGN);
}

long RaiseDescriptorLimit() noexcept {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return -1;
    }
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // An unlimited hard limit is more than the kernel takes for descriptors: the soft one
        // then stays.
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    constexpr rlim_t kMostReported = 1 << 30;
    return static_cast<long>(limit.rlim_cur < kMostReported ? limit.rlim_cur : kMostReported);
}

}  // namespace platform
