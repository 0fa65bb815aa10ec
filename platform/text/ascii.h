#pragma once

// ASCII-only case folding and trimming. Names in settings files, registry files and statement
// parameters match without regard to the case of Latin letters only: the bytes of Cyrillic
// letters, in UTF-8 or Windows-1251, stay as they are.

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

// Where `word` first occurs in `text`, ASCII letters compared without regard to case; npos when
// it does not.
std::size_t FindIgnoringAsciiCase(std::string_view text, std::string_view word);

// A space or a control character: a byte below 33.
constexpr bool IsSpaceOrControl(char c) {
    return static_cast<unsigned char>(c) < 33;
}

// `text` without the characters `is_blank` accepts at its end.
template <typename IsBlank>
constexpr std::string_view TrimEnd(std::string_view text, IsBlank is_blank) {
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// `text` without the characters `is_blank` accepts at either end.
template <typename IsBlank>
constexpr std::string_view Trim(std::string_view text, IsBlank is_blank) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    return TrimEnd(text, is_blank);
}

}  // namespace platform::text
