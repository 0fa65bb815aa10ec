// Checks HexToInt64 and AckyToInt64 on any byte string against a reference written here from
// the conversion rules alone, in plain unsigned 64-bit arithmetic, and lets the sanitizers watch
// for undefined behaviour. The fuzz input is the key text itself.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "keys/key_codes.h"

namespace {

// 0-9, A-F and a-f are digits; every other byte (Cyrillic letters included) is not.
std::optional<std::uint64_t> HexDigitOf(unsigned char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return std::nullopt;
}

// The first 16 characters, each worth its digit or -1: sum(d_i * 16^(L-1-i)) modulo 2^64. The
// digits alone pack into nibbles (P); each non-digit puts a 1 into its nibble of N; the result
// is P - N.
std::int64_t ReferenceHex(std::string_view text) {
    const std::string_view used = text.substr(0, 16);
    std::uint64_t digits = 0;
    std::uint64_t minus_ones = 0;
    for (const char c : used) {
        const auto digit = HexDigitOf(static_cast<unsigned char>(c));
        digits = (digits << 4) | digit.value_or(0);
        minus_ones = (minus_ones << 4) | (digit ? 0U : 1U);
    }
    return std::bit_cast<std::int64_t>(digits - minus_ones);
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
    while (!digits.empty() && digits.front() == '0') {
        digits.remove_prefix(1);
    }
    return digits;
}

// Hexadecimal digits as a 32-bit pattern: at least one digit, at most 8 significant ones.
std::optional<std::uint32_t> ReferenceHexPattern(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    for (const char c : digits) {
        if (!HexDigitOf(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    const std::string_view significant = WithoutLeadingZeros(digits);
    if (significant.size() > 8) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : significant) {
        value = value * 16 + *HexDigitOf(static_cast<unsigned char>(c));
    }
    return static_cast<std::uint32_t>(value);
}

// Decimal digits whose signed value fits in 32 bits. At most 10 significant digits, so the value
// fits in 64 bits before the range test.
std::optional<std::uint32_t> ReferenceDecimal(std::string_view digits, bool negative) {
    if (digits.empty()) {
        return std::nullopt;
    }
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    const std::string_view significant = WithoutLeadingZeros(digits);
    if (significant.size() > 10) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    for (const char c : significant) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (magnitude > (negative ? 2147483648ULL : 2147483647ULL)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(negative ? (1ULL << 32) - magnitude : magnitude);
}

// One part of a two-part key as a 32-bit pattern, or nothing when it breaks the rules.
std::optional<std::uint32_t> ReferencePart(std::string_view part) {
    while (!part.empty() && part.front() == ' ') {
        part.remove_prefix(1);
    }
    bool negative = false;
    if (!part.empty() && (part.front() == '+' || part.front() == '-')) {
        negative = part.front() == '-';
        part.remove_prefix(1);
    }
    std::size_t prefix = 0;
    if (part.starts_with('$') || part.starts_with('x') || part.starts_with('X')) {
        prefix = 1;
    } else if (part.starts_with("0x") || part.starts_with("0X")) {
        prefix = 2;
    }
    if (prefix == 0) {
        return ReferenceDecimal(part, negative);
    }
    const auto pattern = ReferenceHexPattern(part.substr(prefix));
    if (!pattern) {
        return std::nullopt;
    }
    return negative ? static_cast<std::uint32_t>((1ULL << 32) - *pattern) : *pattern;
}

// A * 16^n + B modulo 2^64, n being the length of B's hexadecimal text: 4, or more when B needs
// more digits.
std::int64_t ReferenceAcky(std::string_view text) {
    const std::size_t separator = text.find('-');
    if (separator == std::string_view::npos || separator == 0) {
        return 0;
    }
    const std::uint64_t a = ReferencePart(text.substr(0, separator)).value_or(0);
    const std::uint64_t b = ReferencePart(text.substr(separator + 1)).value_or(0);
    unsigned b_digits = 4;
    while ((b >> (4 * b_digits)) != 0) {
        ++b_digits;
    }
    return std::bit_cast<std::int64_t>((a << (4 * b_digits)) + b);
}

void Expect(bool holds, const char* what, std::int64_t got, std::int64_t expected) {
    if (!holds) {
        std::fprintf(stderr, "%s: got %lld, expected %lld\n", what, static_cast<long long>(got),
                     static_cast<long long>(expected));
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A buffer of exactly the text's size, so that a read past its end is caught.
    const auto bytes = std::make_unique<char[]>(size);
    std::copy(data, data + size, bytes.get());
    const std::string_view text(bytes.get(), size);

    const std::int64_t hex = keys::HexToInt64(text);
    Expect(hex == ReferenceHex(text), "HexToInt64", hex, ReferenceHex(text));
    const std::int64_t acky = keys::AckyToInt64(text);
    Expect(acky == ReferenceAcky(text), "AckyToInt64", acky, ReferenceAcky(text));
    return 0;
}
