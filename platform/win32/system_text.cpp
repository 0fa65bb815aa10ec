#include <windows.h>

#include <string>
#include <string_view>

#include "platform/text/system_text.h"
#include "platform/text/unicode.h"

namespace platform::text {

// Embedded NULs pass as any other character: the lengths are given, never looked for.
std::string FromSystemText(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const auto size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    std::u16string wide(static_cast<std::size_t>(length), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, reinterpret_cast<wchar_t*>(wide.data()),
                        length);
    return Utf16ToUtf8(wide);
}

std::string ToSystemText(std::string_view utf8) {
    const std::u16string wide = Utf8ToUtf16(utf8);
    if (wide.empty()) {
        return {};
    }
    const auto* units = reinterpret_cast<const wchar_t*>(wide.data());
    const auto size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_ACP, 0, units, size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, units, size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

}  // namespace platform::text
