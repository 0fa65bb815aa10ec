#include "platform/program_file.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {

std::string ProgramFileName() {
    // The kernel names the running executable through this link; its length is not known in
    // advance, so the buffer grows until the whole target fits.
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            throw std::system_error(errno, std::generic_category(), "readlink /proc/self/exe");
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace platform
