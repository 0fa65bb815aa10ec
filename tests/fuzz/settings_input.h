#pragma once

// The input of the settings-file fuzz targets and the rules of the domain a caller writes in.
//
// Input: five lines (section, key, value, then a second section and key to read), then the
// file's text, which may hold any bytes.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace fuzz {

struct SettingsInput {
    std::string_view section;
    std::string_view key;
    std::string_view value;
    std::string_view probe_section;
    std::string_view probe_key;
    std::string_view text;
};

std::optional<SettingsInput> ParseSettingsInput(std::string_view input);

// The bytes a settings line loses around its names and values: the white space of the C
// locale and Ctrl-Z, the end-of-file mark of old text files.
std::string_view TrimIniBlanks(std::string_view text);

// Names as a read matches them: blanks around them dropped, ASCII letters in either case.
bool SameIniName(std::string_view a, std::string_view b);

// Whether a caller can write this: names and value on one line with no NUL (C strings), names
// not blank, a key without "=" that does not open with "[" (it would read as a section line).
bool CallerCanWrite(std::string_view section, std::string_view key, std::string_view value);

// (section, key) pairs worth reading back: the input's own names crossed, and the names that
// the text's lines seem to hold, a few of each.
struct NamePair {
    std::string_view section;
    std::string_view key;
};
std::vector<NamePair> ProbeNames(const SettingsInput& input);

// A write of names and a value that a caller can pass changed only that value: of `before`
// only bytes of one line are replaced in `written`; the new bytes are at most three lines (an
// ended last line, a section line, the key line), none when the key already had a value
// (`had_value`), and then the changed line alone under its section reads as the value written,
// as `reads_as_written` tells for such a text.
void CheckOnlyTheValueChanged(const SettingsInput& in, std::string_view before,
                              std::string_view written, bool had_value,
                              const std::function<bool(std::string_view alone)>& reads_as_written);

// The text of a file in UTF-16 (after its byte-order mark) as UTF-8, by the C library's
// converter (iconv) rather than the code under test: a surrogate that is not half of a pair
// reads as U+FFFD, an odd last byte as nothing.
std::string Utf16ToUtf8(std::string_view bytes, bool big_endian);
// Well-formed UTF-8 as UTF-16 bytes, the other way round.
std::string Utf8ToUtf16(std::string_view utf8, bool big_endian);
// Whether `text` is well-formed UTF-8, so that a UTF-16 file can hold it.
bool IsWellFormedUtf8(std::string_view text);

}  // namespace fuzz
