#pragma once

// The system's narrow text: what the operating system's narrow ("A") functions and the C
// libraries the program loads (the Firebird client) take and give for file names, settings and
// registry values, passwords. On Windows that is the ANSI code page (1251 on a Russian Windows);
// elsewhere it is UTF-8 already. The program keeps every text in UTF-8 and converts only where it
// meets those functions, so that a path read from the system shows right in a box and goes back
// to the system with the bytes it came with. A character the code page lacks becomes "?".
//
// Windows' wide ("W") functions take UTF-16, which holds every name: the program reaches its own
// files (the program, settings.ini, the client library) through them.

#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

#ifdef _WIN32
std::string FromSystemText(std::string_view text);
std::string ToSystemText(std::string_view utf8);
// `utf8` in the system's narrow text when every character has its own there; nothing when one
// would become "?" or a look-alike (Windows writes "u" for "ü" unless told not to), which could
// name another file.
std::optional<std::string> ToSystemTextExactly(std::string_view utf8);

// UTF-8 as the wide functions' UTF-16, and back.
std::wstring ToWideText(std::string_view utf8);
std::string FromWideText(std::wstring_view wide);
#else
inline std::string FromSystemText(std::string_view text) {
    return std::string(text);
}
inline std::string ToSystemText(std::string_view utf8) {
    return std::string(utf8);
}
inline std::optional<std::string> ToSystemTextExactly(std::string_view utf8) {
    return std::string(utf8);
}
#endif

}  // namespace platform::text
