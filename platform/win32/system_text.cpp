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
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
    return FromWideText(wide);
}

namespace {

// The wide text in the ANSI code page with the conversion's `flags`; whether a character had
// none of its own there is told in `defaulted` when it is given.
std::string WideToSystemText(std::wstring_view wide, DWORD flags, BOOL* defaulted) {
    if (wide.empty()) {
        return {};
    }
    const auto size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, flags, wide.data(), size, narrow.data(), length, nullptr,
                        defaulted);
    return narrow;
}

}  // namespace

std::string ToSystemText(std::string_view utf8) {
    return WideToSystemText(ToWideText(utf8), 0, nullptr);
}

std::optional<std::string> ToSystemTextExactly(std::string_view utf8) {
    BOOL defaulted = FALSE;
    std::string narrow = WideToSystemText(ToWideText(utf8), WC_NO_BEST_FIT_CHARS, &defaulted);
    if (defaulted != FALSE) {
        return std::nullopt;
    }
    return narrow;
}

std::wstring ToWideText(std::string_view utf8) {
    const std::u16string wide = Utf8ToUtf16(utf8);
    return std::wstring(wide.begin(), wide.end());
}

std::string FromWideText(std::wstring_view wide) {
    return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

}  // namespace platform::text
