/*
 * Gives each test a folder of its own and moves whole files in and out of it as raw bytes. The
 * constructor settles on a name by creating the folder, and the destructor deletes the tree.
 */
#include "temp_folder.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace windows_test {

namespace {

std::system_error LastError(const std::string& what) {
    return {static_cast<int>(GetLastError()), std::system_category(), what};
}

}  // namespace

TempFolder::TempFolder() {
    char base[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof base, base);
    if (length == 0 || length > MAX_PATH) {
        throw LastError("GetTempPathA");
    }
    // The process id keeps parallel test programs apart, the counter the folders of one program.
    static unsigned counter = 0;
    for (;;) {
        path_ = std::string(base) + "vortalon-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(++counter);
        // Creating the folder is itself the check for a free name: if the name is taken, the loop
        // tries the next number, and any other error ends it.
        if (CreateDirectoryA(path_.c_str(), nullptr)) {
            break;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            throw LastError("CreateDirectoryA " + path_);
        }
    }
    path_ += '\\';
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

void WriteBytes(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Flushing brings out errors still held back by the buffer; a failed open shows here too.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file);
    }
}

std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace windows_test
