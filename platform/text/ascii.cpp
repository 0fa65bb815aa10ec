/*
 * Folds or compares byte by byte through FoldAsciiCase, so lengths and offsets stay those of the
 * input.
 */
#include "platform/text/ascii.h"

#include <algorithm>

namespace platform::text {

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), FoldAsciiCase);
    return lower;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Both ends are given, so texts of different lengths compare unequal with no read past the
    // shorter.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return FoldAsciiCase(x) == FoldAsciiCase(y); });
}

std::size_t FindIgnoringAsciiCase(std::string_view text, std::string_view word) {
    const auto found =
        std::search(text.begin(), text.end(), word.begin(), word.end(),
                    [](char a, char b) { return FoldAsciiCase(a) == FoldAsciiCase(b); });
    // An empty word is found at 0 even in empty text, where begin and end coincide.
    return found == text.end() && !word.empty() ? std::string_view::npos
                                                : static_cast<std::size_t>(found - text.begin());
}

}  // namespace platform::text
