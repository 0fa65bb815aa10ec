#include "platform/program_file.h"

namespace platform {

namespace {

// Characters that end a directory part. Windows paths may also use "/" and a drive's ":".
#ifdef _WIN32
constexpr std::string_view kDirectoryDelimiters = "\\/:";
#else
constexpr std::string_view kDirectoryDelimiters = "/";
#endif

}  // namespace

std::string DirectoryOf(std::string_view path) {
    const auto last = path.find_last_of(kDirectoryDelimiters);
    if (last == std::string_view::npos) {
        return {};
    }
    return std::string(path.substr(0, last + 1));
}

}  // namespace platform
