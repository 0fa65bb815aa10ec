#include "platform/program_file.h"

#include <windows.h>

#include <system_error>

#include "platform/text/system_text.h"

namespace platform {

std::string ProgramFileName() {
    // GetModuleFileNameA fills the whole buffer when the path does not fit, so the buffer grows
    // until the returned length is shorter than it.
    std::string buffer(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                    "GetModuleFileNameA");
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            return text::FromSystemText(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace platform
