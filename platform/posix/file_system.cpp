#include "platform/file_system.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform {

bool FileExists(const std::string& path) {
    // stat follows links, so a link counts by what it points to and a dangling link is no file.
    // Only a regular file counts: a directory, a device or a FIFO of that name is no file.
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsLinkLoop(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) != 0 && errno == ELOOP;
}

}  // namespace platform
