#pragma once

#include <string>
#include <string_view>

namespace platform::text {

// Windows-1251 text (the database connection's character set, in which the server and the client
// library deliver their messages) as UTF-8. The one byte that code page leaves unassigned, 0x98,
// becomes U+0098 as on Windows.
std::string Win1251ToUtf8(std::string_view text);

}  // namespace platform::text
