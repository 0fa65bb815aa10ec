#pragma once

// The system's narrow text: what the operating system's narrow ("A") functions and the C
// libraries the program loads (the Firebird client) take and give for file names, settings and
// registry values, passwords. On Windows that is the ANSI code page (1251 on a Russian Windows);
// elsewhere it is UTF-8 already. The program keeps every text in UTF-8 and converts only where it
// meets those functions, so that a path read from the system shows right in a box and goes back
// to the system with the bytes it came with. A character the code page lacks becomes "?".

#include <string>
#include <string_view>

namespace platform::text {

#ifdef _WIN32
std::string FromSystemText(std::string_view text);
std::string ToSystemText(std::string_view utf8);
#else
inline std::string FromSystemText(std::string_view text) {
    return std::string(text);
}
inline std::string ToSystemText(std::string_view utf8) {
    return std::string(utf8);
}
#endif

}  // namespace platform::text
