#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;
namespace text = platform::text;

TEST(AsciiCase, FoldsOnlyTheLatinCapitals) {
    // "@" and "[" lie right before "A" and right after "Z"; Windows-1251 and UTF-8 bytes of
    // Cyrillic letters stay as they are.
    EXPECT_EQ(text::AsciiLower("@AZ[az`{ DB_Path \xC0\xC1 Ключ"), "@az[az`{ db_path \xC0\xC1 Ключ");
    EXPECT_TRUE(text::EqualsIgnoringAsciiCase("DefaultInstance", "DEFAULTinstance"));
    EXPECT_TRUE(text::EqualsIgnoringAsciiCase("", ""));
    EXPECT_FALSE(text::EqualsIgnoringAsciiCase("main", "mains"));
    EXPECT_FALSE(text::EqualsIgnoringAsciiCase("main", "mai"));
    EXPECT_FALSE(text::EqualsIgnoringAsciiCase("Ключ", "КЛЮЧ"));  // not a Latin letter
    EXPECT_FALSE(text::EqualsIgnoringAsciiCase("[", "{"));        // 0x5B and 0x7B
}

TEST(Trim, DropsWhatThePredicateCallsBlankAtBothEndsOnly) {
    const auto space = [](char c) { return c == ' '; };
    EXPECT_EQ(text::Trim("  a b  ", space), "a b");
    EXPECT_EQ(text::Trim("   ", space), "");
    EXPECT_EQ(text::Trim("", space), "");
    EXPECT_EQ(text::Trim("\ta\t", space), "\ta\t");
    static_assert(text::Trim(" x ", [](char c) { return c == ' '; }) == "x");
}

struct Utf8Case {
    char32_t code;
    std::string encoded;
};

TEST(AppendUtf8, EncodesEachLengthUpToItsLastCodePoint) {
    const Utf8Case cases[] = {
        {0x00, "\0"s},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x41A, "К"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Utf8Case& c : cases) {
        std::string out = "x";
        text::AppendUtf8(out, c.code);
        EXPECT_EQ(out, "x" + c.encoded) << std::hex << static_cast<unsigned>(c.code);
    }
}

}  // namespace
