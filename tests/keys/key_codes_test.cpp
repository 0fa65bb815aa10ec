#include "keys/key_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

struct KeyCase {
    std::string text;
    std::int64_t expected;
};

// Test names show key texts with every byte outside printable ASCII escaped.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << '"';
    for (const char ch : c.text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte < 0x7F) {
            *os << ch;
        } else {
            constexpr char kHex[] = "0123456789ABCDEF";
            *os << "\\x" << kHex[byte >> 4] << kHex[byte & 0xF];
        }
    }
    *os << "\" -> " << c.expected;
}

class HexToInt64Cases : public testing::TestWithParam<KeyCase> {};

TEST_P(HexToInt64Cases, GivesTheKeyIdentifier) {
    EXPECT_EQ(keys::HexToInt64(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    KeyTexts, HexToInt64Cases,
    testing::Values(KeyCase{"", 0}, KeyCase{"0A1B", 2587}, KeyCase{"0a1b", 2587},
                    KeyCase{"00FF00AA11BB22CC", 71776849503134412},
                    KeyCase{"7FFFFFFFFFFFFFFF", 9223372036854775807},
                    KeyCase{"8000000000000000", INT64_MIN}, KeyCase{"FFFFFFFFFFFFFFFF", -1},
                    KeyCase{"0123456789abcdefFF00", 81985529216486895}, KeyCase{"1G", 15},
                    KeyCase{"0G", -1}, KeyCase{"12-3456", 18822230},
                    // Blanks and Cyrillic letters are digits of value -1, never skipped.
                    KeyCase{" ", -1}, KeyCase{"1 ", 15}, KeyCase{"\xC0", -1},  // Cyrillic A
                    KeyCase{"\xE0\xE1", -17},                                  // Cyrillic a, b
                    KeyCase{"g", -1}, KeyCase{"f", 15}, KeyCase{"F", 15},
                    // Seventeen characters: only sixteen count (a seventeenth digit would shift
                    // the value and bring in its own).
                    KeyCase{"123456789ABCDEF0F", 0x123456789ABCDEF0},
                    KeyCase{"FFFFFFFFFFFFFFFF0", -1}, KeyCase{"000000000000000-5", -1},
                    KeyCase{std::string("\0"
                                        "1",
                                        2),
                            -15}));  // NUL is an ordinary byte

TEST(HexToInt64, IgnoresEverythingAfterSixteenCharacters) {
    // Each tail would change the value if any of it were read.
    const std::string prefix = "89abcdef01234567";
    for (const std::string tail : {"0", "-", "zz", "\xFF\xFE", "0123456789ABCDEF0123"}) {
        EXPECT_EQ(keys::HexToInt64(prefix + tail), static_cast<std::int64_t>(0x89ABCDEF01234567ULL))
            << tail;
    }
}

TEST(HexToInt64, AnySixteenDigitValueRoundTripsInEitherCase) {
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 2000; ++i) {
        const std::uint64_t value = random();
        char upper[17];
        char lower[17];
        std::snprintf(upper, sizeof upper, "%016llX", static_cast<unsigned long long>(value));
        std::snprintf(lower, sizeof lower, "%016llx", static_cast<unsigned long long>(value));
        const auto expected = static_cast<std::int64_t>(value);
        ASSERT_EQ(keys::HexToInt64(upper), expected) << upper;
        ASSERT_EQ(keys::HexToInt64(lower), expected) << lower;
    }
}

class AckyToInt64Cases : public testing::TestWithParam<KeyCase> {};

TEST_P(AckyToInt64Cases, GivesTheKeyIdentifier) {
    EXPECT_EQ(keys::AckyToInt64(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    TwoPartTexts, AckyToInt64Cases,
    testing::Values(KeyCase{"12-3456", 789888}, KeyCase{"255-65535", 16777215},
                    KeyCase{"65535-65535", 4294967295}, KeyCase{"007-0009", 458761},
                    KeyCase{"300-1", 19660801}, KeyCase{"1-70000", 1118576}, KeyCase{"12-", 786432},
                    KeyCase{"1-2-3", 65536}, KeyCase{"12 -34", 34}, KeyCase{" 12-34", 786466},
                    KeyCase{"12-34 ", 786432}, KeyCase{"$FF-$FFFF", 16777215},
                    KeyCase{"x1F-0x10", 2031632}, KeyCase{"5--6", 25769803770},
                    KeyCase{"$FFFFFFFF-$FFFFFFFF", -1}, KeyCase{"2147483648-1", 1},
                    KeyCase{"1-$1FFFFFFFF", 65536}, KeyCase{"ABC-DEF", 0}, KeyCase{"-1-1", 0},
                    // A separator in first place gives 0, whatever the second part holds.
                    KeyCase{"-5", 0}, KeyCase{"-$FFFF", 0}, KeyCase{"- 12", 0},
                    KeyCase{"123,45678", 0}, KeyCase{"", 0}, KeyCase{"-", 0}, KeyCase{"12", 0}));

// The reading of one part, seen through the second part of "1-<part>": the result is
// 0x010000 + the part's value when it lies in 0..65535.
class DecimalPartCases : public testing::TestWithParam<KeyCase> {};

TEST_P(DecimalPartCases, ReadsThePartAsA32BitNumber) {
    EXPECT_EQ(keys::AckyToInt64("1-" + GetParam().text), GetParam().expected);
}

constexpr std::int64_t kFirstOne = 0x010000;  // "01" + "0000"
constexpr std::int64_t kOnePlus(std::int64_t value) {
    return kFirstOne + value;
}
// "01" followed by eight hexadecimal digits of the second part's pattern.
constexpr std::int64_t kOneWide(std::uint32_t pattern) {
    return (std::int64_t{1} << 32) + pattern;
}

INSTANTIATE_TEST_SUITE_P(
    PartReading, DecimalPartCases,
    testing::Values(
        // Decimal range boundaries.
        KeyCase{"2147483647", kOneWide(0x7FFFFFFF)}, KeyCase{"2147483648", kFirstOne},
        KeyCase{"-2147483648", kOneWide(0x80000000)}, KeyCase{"-2147483649", kFirstOne},
        KeyCase{"99999999999999999999", kFirstOne}, KeyCase{"0000000000000012", kOnePlus(12)},
        KeyCase{"+12", kOnePlus(12)}, KeyCase{"-0", kFirstOne}, KeyCase{"010", kOnePlus(10)},
        // Hexadecimal prefixes, signs and the eight-significant-digit limit.
        KeyCase{"$0", kFirstOne}, KeyCase{"0x1f", kOnePlus(31)}, KeyCase{"0X1F", kOnePlus(31)},
        KeyCase{"X1f", kOnePlus(31)}, KeyCase{"-$1", kOneWide(0xFFFFFFFF)},
        KeyCase{"+$10", kOnePlus(16)}, KeyCase{"-0x10", kOneWide(0xFFFFFFF0)},
        KeyCase{"$80000000", kOneWide(0x80000000)}, KeyCase{"-$80000000", kOneWide(0x80000000)},
        KeyCase{"$000000001FFFFFFF", kOneWide(0x1FFFFFFF)}, KeyCase{"$100000000", kFirstOne},
        KeyCase{"$", kFirstOne}, KeyCase{"0x", kFirstOne}, KeyCase{"$G", kFirstOne},
        KeyCase{"$ 1", kFirstOne}, KeyCase{"0", kFirstOne}, KeyCase{"x", kFirstOne},
        // Blanks: only leading spaces are skipped.
        KeyCase{"   7", kOnePlus(7)}, KeyCase{"7 ", kFirstOne}, KeyCase{"- 7", kFirstOne},
        KeyCase{" -7", kOneWide(0xFFFFFFF9)}, KeyCase{"\t7", kFirstOne}, KeyCase{"7\t", kFirstOne},
        KeyCase{" ", kFirstOne}, KeyCase{"   ", kFirstOne},
        // Everything else is invalid.
        KeyCase{"+-7", kFirstOne}, KeyCase{"--7", kFirstOne}, KeyCase{"+", kFirstOne},
        KeyCase{"1.5", kFirstOne}, KeyCase{"1e3", kFirstOne}, KeyCase{"12a", kFirstOne},
        KeyCase{"\xB3", kFirstOne}, KeyCase{"1\xC0", kFirstOne},
        KeyCase{std::string("1\0", 2), kFirstOne}));

TEST(AckyToInt64, IgnoresLetterCase) {
    EXPECT_EQ(keys::AckyToInt64("x1f-0XaB"), keys::AckyToInt64("X1F-0xAb"));
    EXPECT_EQ(keys::AckyToInt64("$ff-$ffff"), 16777215);
}

// Formats a 32-bit value in one of the forms the part reading accepts. The first part cannot
// hold a "-": the first "-" of the text is the separator.
std::string FormatPart(std::int32_t value, bool may_hold_minus, std::mt19937& random) {
    const auto pattern = static_cast<std::uint32_t>(value);
    std::string blanks(random() % 3, ' ');
    char buffer[32];
    const auto form = may_hold_minus ? random() % 4 : (value >= 0 ? random() % 3 : 2U);
    switch (form) {
        case 0:
            std::snprintf(buffer, sizeof buffer, "%d", value);
            return blanks + buffer;
        case 1:
            std::snprintf(buffer, sizeof buffer, "%+011d", value);
            return blanks + buffer;
        case 2:
            std::snprintf(buffer, sizeof buffer, "$%X", pattern);
            return blanks + buffer;
        default: {
            // The negative of the negated pattern, through the "-" sign.
            std::snprintf(buffer, sizeof buffer, "-0x%08x", 0U - pattern);
            return blanks + buffer;
        }
    }
}

// The closed form: A * 16^n + B, n the digit count of B's text (4 up to 65535, else its own).
std::int64_t ClosedForm(std::uint32_t a, std::uint32_t b) {
    unsigned n = 4;
    while (n < 8 && (b >> (4 * n)) != 0) {
        ++n;
    }
    const std::uint64_t result = (std::uint64_t{a} << (4 * n)) + b;
    return static_cast<std::int64_t>(result);
}

TEST(AckyToInt64, AgreesWithTheClosedFormOnRandomParts) {
    std::mt19937 random(1214);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<std::int32_t> small(0, 70000);
    for (int i = 0; i < 20000; ++i) {
        const std::int32_t a = (i % 2) ? any(random) : small(random);
        const std::int32_t b = (i % 3) ? any(random) : small(random);
        const std::string text = FormatPart(a, false, random) + "-" + FormatPart(b, true, random);
        ASSERT_EQ(keys::AckyToInt64(text),
                  ClosedForm(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)))
            << text;
    }
}

TEST(AckyToInt64, SmallNonNegativePartsPackAsHighAndLowWords) {
    for (std::int64_t a : {0, 1, 255, 4096, 65535}) {
        for (std::int64_t b : {0, 1, 9999, 65535}) {
            const std::string text = std::to_string(a) + "-" + std::to_string(b);
            EXPECT_EQ(keys::AckyToInt64(text), a * 65536 + b) << text;
        }
    }
}

}  // namespace
