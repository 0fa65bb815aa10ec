#pragma once

// The input of the settings-file fuzz targets and the rules of the domain a caller writes in.
//
// Input: five lines (section, key, value, then a second section and key to read), then the
// file's text, which may hold any bytes.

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

}  // namespace fuzz
