#pragma once

#include <string>
#include <string_view>

namespace db::detail {

// `text` without spaces and control characters (bytes below 33) at either end.
std::string_view StripControls(std::string_view text);

// `text` with the ASCII letters A-Z lowered; other bytes unchanged.
std::string AsciiLower(std::string_view text);

// Whether two texts are equal without regard to the case of ASCII letters.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace db::detail
