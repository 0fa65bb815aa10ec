#include "unprivileged.h"

#include <sys/fsuid.h>
#include <unistd.h>

#include <exception>
#include <stdexcept>
#include <thread>

namespace app_test {

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// setfsuid reports the previous identity, never an error: a second call tells whether the first
// took effect. Changing it from 0 also drops the capabilities that override file permissions.
void BecomeNobodyForFileAccess() {
    setfsgid(kNogroup);
    setfsuid(kNobody);
    if (static_cast<uid_t>(setfsuid(kNobody)) != kNobody ||
        static_cast<gid_t>(setfsgid(kNogroup)) != kNogroup) {
        throw std::runtime_error("cannot take the file access of an ordinary user");
    }
}

}  // namespace

void RunAsUnprivilegedUser(const std::function<void()>& work) {
    if (geteuid() != 0) {
        work();
        return;
    }
    std::exception_ptr error;
    std::thread thread([&] {
        try {
            BecomeNobodyForFileAccess();
            work();
        } catch (...) {
            error = std::current_exception();
        }
    });
    thread.join();
    if (error) {
        std::rethrow_exception(error);
    }
}

}  // namespace app_test
