#pragma once

// Small text helpers shared by the settings reader, the registry export reader and the database
// layer: ASCII-only case folding (names in INI files, registry files and connection parameters
// match without regard to the case of Latin letters only), trimming, and UTF-8 encoding.

#include <string>
#include <string_view>

namespace platform::text {

// `c` with A-Z lowered; every other byte unchanged.
constexpr char FoldAsciiCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` with A-Z lowered.
std::string AsciiLower(std::string_view text);

// Whether two texts are equal without regard to the case of ASCII letters.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// `text` without the characters `is_blank` accepts at either end.
template <typename IsBlank>
constexpr std::string_view Trim(std::string_view text, IsBlank is_blank) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Appends the UTF-8 form of the code point `code` (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t code);

// UTF-16 text as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-8 text as UTF-16; each byte that does not begin a well-formed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace platform::text
