/*
 * Answers questions about a path from its file attributes alone, without opening the file.
 */
#include "platform/file_system.h"

#include <windows.h>

#include "platform/text/system_text.h"

namespace platform {

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(text::ToWideText(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsLinkLoop(const std::string& path) {
    // The error code is read only once the attributes call has failed.
    return GetFileAttributesW(text::ToWideText(path).c_str()) == INVALID_FILE_ATTRIBUTES &&
           GetLastError() == ERROR_CANT_RESOLVE_FILENAME;
}

}  // namespace platform
