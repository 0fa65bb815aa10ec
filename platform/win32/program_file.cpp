#include "platform/program_file.h"

#include <windows.h>

#include <system_error>

#include "platform/text/system_text.h"

namespace platform {

// The wide form holds every folder name; the narrow one would give "?" for a character the ANSI
// code page lacks ("C:\Programm Müller\" on a Russian Windows), and no file could be found there.
std::string ProgramFileName() {
    // GetModuleFileNameW fills the whole buffer when the path does not fit, so the buffer grows
    // until the returned length is shorter than it.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                    "GetModuleFileNameW");
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            return text::FromWideText(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace platform
