/*
 * Creates a uniquely named folder, opens it to other users and deletes the whole tree on
 * destruction.
 */
#include "support/temp_dir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace test_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vortalon-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    }
    path_ = pattern;
    // mkdtemp makes the directory private; the server needs to enter it.
    if (::chmod(path_.c_str(), 0755) != 0) {
        // A constructor that throws gets no destructor call, so the folder is removed here.
        const int error = errno;
        std::filesystem::remove(path_);
        throw std::system_error(error, std::generic_category(), "chmod " + pattern);
    }
}

TempDir::~TempDir() {
    // Taking the error code keeps the destructor from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support
