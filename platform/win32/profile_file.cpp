#include "platform/profile_file.h"

#include <windows.h>

#include "platform/file_system.h"
#include "platform/text/system_text.h"

namespace platform {

bool ProfileFile::Exists() const {
    return FileExists(file_name_);
}

// The ANSI functions read and write the file's bytes as they are; the names, values and the
// file's path cross in the system's code page.
std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view default_value) const {
    // The function cuts the value to the buffer, keeping room for the terminating NUL.
    std::string buffer(kMaxValueLength + 1, '\0');
    const DWORD length = GetPrivateProfileStringA(
        text::ToSystemText(section).c_str(), text::ToSystemText(key).c_str(),
        text::ToSystemText(default_value).c_str(), buffer.data(), static_cast<DWORD>(buffer.size()),
        text::ToSystemText(file_name_).c_str());
    buffer.resize(length);
    return text::FromSystemText(buffer);
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) const {
    return WritePrivateProfileStringA(
               text::ToSystemText(section).c_str(), text::ToSystemText(key).c_str(),
               text::ToSystemText(value).c_str(), text::ToSystemText(file_name_).c_str()) != FALSE;
}

}  // namespace platform
