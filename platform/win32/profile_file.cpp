#include "platform/profile_file.h"

#include <windows.h>

namespace platform {

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view default_value) const {
    // The function cuts the value to the buffer, keeping room for the terminating NUL.
    std::string buffer(kMaxValueLength + 1, '\0');
    const DWORD length = GetPrivateProfileStringA(
        std::string(section).c_str(), std::string(key).c_str(), std::string(default_value).c_str(),
        buffer.data(), static_cast<DWORD>(buffer.size()), file_name_.c_str());
    buffer.resize(length);
    return buffer;
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) const {
    return WritePrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(),
                                      std::string(value).c_str(), file_name_.c_str()) != FALSE;
}

}  // namespace platform
