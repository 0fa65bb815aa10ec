#pragma once

// The text rules of INI settings files, as the Windows profile-string functions apply them, for
// systems that lack those functions. Files are handled as bytes; lines end in "\n", "\r\n" or a
// lone "\r".

#include <optional>
#include <string>
#include <string_view>

namespace platform::ini {

// The value of the first `key` in the first `section` of `text`, with the blanks around it
// removed; nothing when the section, the key, or the key's "=" is missing. Names match
// without regard to ASCII case; blanks around the names asked for are ignored.
std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key);

// `text` with `value` as the value of `key` in `section`. An existing value is replaced where it
// stands; a missing key is added after the last line of its section, a missing section at the
// end of the text. New lines take the text's own line ending, "\r\n" when it has none yet. No
// other byte changes.
std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value);

}  // namespace platform::ini
