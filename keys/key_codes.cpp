#include "keys/key_codes.h"

#include <bit>
#include <optional>
#include <string>

namespace keys {
namespace {

constexpr std::string_view kDigits = "0123456789ABCDEF";
constexpr std::size_t kMaxHexCharacters = 16;

// Only the Latin letters a-z change; Cyrillic and every other byte stay as they are.
char UpperLatin(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

// Position in "0123456789ABCDEF", or -1 for any other character.
int DigitValue(char c) {
    const std::size_t position = kDigits.find(UpperLatin(c));
    return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

bool IsHexDigit(char c) {
    return DigitValue(c) >= 0;
}

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<std::uint32_t> ReadHexPattern(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint32_t pattern = 0;
    bool significant = false;
    int significant_digits = 0;
    for (const char c : digits) {
        if (!IsHexDigit(c)) {
            return std::nullopt;
        }
        const auto value = static_cast<std::uint32_t>(DigitValue(c));
        significant = significant || value != 0;
        if (significant && ++significant_digits > 8) {
            return std::nullopt;
        }
        pattern = pattern * 16 + value;
    }
    return pattern;
}

std::optional<std::uint32_t> ReadDecimalMagnitude(std::string_view digits, bool negative) {
    if (digits.empty()) {
        return std::nullopt;
    }
    const std::uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
    std::uint64_t magnitude = 0;
    for (const char c : digits) {
        if (!IsDecimalDigit(c)) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(magnitude);
}

bool StartsHexNumber(std::string_view rest) {
    if (rest.empty()) {
        return false;
    }
    const char first = rest.front();
    if (first == '$' || first == 'x' || first == 'X') {
        return true;
    }
    return first == '0' && rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
}

// A part of a two-part key as a signed 32-bit number, returned as its two's-complement pattern.
// Leading spaces (only the space character) and one sign are allowed; "$", "x", "X", "0x" and
// "0X" introduce up to eight significant hexadecimal digits. Anything else makes it invalid.
std::optional<std::uint32_t> ReadPart(std::string_view part) {
    std::size_t start = 0;
    while (start < part.size() && part[start] == ' ') {
        ++start;
    }
    std::string_view rest = part.substr(start);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    std::optional<std::uint32_t> magnitude;
    if (StartsHexNumber(rest)) {
        rest.remove_prefix(rest.front() == '0' ? 2 : 1);
        magnitude = ReadHexPattern(rest);
    } else {
        magnitude = ReadDecimalMagnitude(rest, negative);
    }
    if (!magnitude) {
        return std::nullopt;
    }
    // Negation in unsigned arithmetic is the two's-complement negation, wrapping like the
    // 32-bit value it stands for.
    return negative ? static_cast<std::uint32_t>(0U - *magnitude) : *magnitude;
}

// Upper-case hexadecimal, padded on the left to min_digits and never cut.
std::string WriteHex(std::uint32_t pattern, std::size_t min_digits) {
    std::string text;
    do {
        text.insert(text.begin(), kDigits[pattern % 16]);
        pattern /= 16;
    } while (pattern != 0);
    if (text.size() < min_digits) {
        text.insert(0, min_digits - text.size(), '0');
    }
    return text;
}

}  // namespace

std::int64_t HexToInt64(std::string_view text) noexcept {
    std::uint64_t accumulator = 0;
    for (const char c : text.substr(0, kMaxHexCharacters)) {
        // A non-digit adds -1, that is 2^64 - 1 modulo 2^64.
        accumulator = accumulator * 16 + static_cast<std::uint64_t>(DigitValue(c));
    }
    return std::bit_cast<std::int64_t>(accumulator);
}

std::int64_t AckyToInt64(std::string_view text) noexcept {
    const std::size_t separator = text.find('-');
    if (separator == std::string_view::npos || separator == 0) {
        return 0;
    }
    const std::uint32_t first = ReadPart(text.substr(0, separator)).value_or(0);
    const std::uint32_t second = ReadPart(text.substr(separator + 1)).value_or(0);
    return HexToInt64(WriteHex(first, 2) + WriteHex(second, 4));
}

}  // namespace keys
