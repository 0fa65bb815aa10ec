#include <gtest/gtest.h>

#include <string>

#include "platform/text/ascii.h"
#include "platform/text/unicode.h"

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

TEST(AsciiCase, FindsAWordInAnyCaseOfItsLatinLetters) {
    struct Case {
        std::string text;
        std::string word;
        std::size_t found;
    };
    const Case cases[] = {
        {"x exception .Exception 1.", "EXCEPTION ", 2},
        {"EXCEPTIO", "EXCEPTION ", std::string::npos},
        {"exception", "EXCEPTION ", std::string::npos},  // the space is part of the word
        {"\xC0"
         "exception ",
         "EXCEPTION ", 1},
        {"[x", "{", std::string::npos},
        {"\xE0", "\xC0", std::string::npos},  // Windows-1251 letters are not folded
        {"abc", "", 0},
        {"", "", 0},
        {"", "a", std::string::npos},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::FindIgnoringAsciiCase(c.text, c.word), c.found) << c.text << "|" << c.word;
    }
}

TEST(Trim, DropsWhatThePredicateCallsBlankAtBothEndsOnly) {
    const auto space = [](char c) { return c == ' '; };
    EXPECT_EQ(text::Trim("  a b  ", space), "a b");
    EXPECT_EQ(text::Trim("   ", space), "");
    EXPECT_EQ(text::Trim("", space), "");
    EXPECT_EQ(text::Trim("\ta\t", space), "\ta\t");
    static_assert(text::Trim(" x ", [](char c) { return c == ' '; }) == "x");
    EXPECT_EQ(text::TrimEnd("  a b  ", space), "  a b");
    EXPECT_EQ(text::TrimEnd("   ", space), "");
}

TEST(Trim, SpacesAndControlCharactersAreTheBytesBelow33) {
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(text::IsSpaceOrControl(static_cast<char>(byte)), byte < 33) << byte;
    }
    EXPECT_EQ(text::Trim("\x01\t\r\n pa ss\x1F\x7F \x00"s, text::IsSpaceOrControl),
              "pa ss\x1F\x7F");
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

struct Utf16Case {
    std::string little_endian;  // the bytes in little-endian order; the test swaps them
    std::string utf8;
};

TEST(Utf16Bytes, DecodeInEitherByteOrder) {
    const Utf16Case cases[] = {
        {"A\0\x1A\x04"s, "AК"},
        {"\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},  // a surrogate pair: U+1F600
        {"\x3D\xD8"s
         "A\0"s,
         "\xEF\xBF\xBD"
         "A"},                          // a high surrogate alone
        {"\x00\xDE"s, "\xEF\xBF\xBD"},  // a low surrogate alone
        {"A\0B"s, "A"},                 // an odd last byte is dropped
        {"", ""},
    };
    for (const Utf16Case& c : cases) {
        std::string big_endian = c.little_endian;
        for (std::size_t i = 0; i + 1 < big_endian.size(); i += 2) {
            std::swap(big_endian[i], big_endian[i + 1]);
        }
        EXPECT_EQ(text::Utf16BytesToUtf8(c.little_endian, text::ByteOrder::LittleEndian), c.utf8)
            << c.utf8;
        EXPECT_EQ(text::Utf16BytesToUtf8(big_endian, text::ByteOrder::BigEndian), c.utf8) << c.utf8;
    }
}

struct Utf8ToUtf16Case {
    std::string utf8;
    std::u16string utf16;
};

TEST(Utf8ToUtf16, EachByteThatBeginsNoWellFormedSequenceBecomesAReplacement) {
    const Utf8ToUtf16Case cases[] = {
        {"A\xD0\x9A\xE2\x82\xAC", u"A\u041A\u20AC"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},  // U+1F600 as a surrogate pair
        {"\xE2\x82", u"\xFFFD\xFFFD"},          // cut short by the end of the text
        {"\xE2\x82"
         "A",
         u"\xFFFD\xFFFD"
         u"A"},                                             // cut short by another character
        {"\xC0\xAF", u"\xFFFD\xFFFD"},                      // an overlong form
        {"\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},            // a surrogate's code point
        {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},  // above U+10FFFF
        {"\x80\xFF", u"\xFFFD\xFFFD"},
        {"", u""},
    };
    for (const Utf8ToUtf16Case& c : cases) {
        EXPECT_EQ(text::Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    }
}

struct Utf8TextCase {
    std::string bytes;
    bool utf8_beyond_ascii;
};

// A settings value is read as UTF-8 exactly when this holds; Cyrillic text in code page 1251 must
// not pass, nor ASCII, which every encoding reads alike.
TEST(IsUtf8BeyondAscii, TellsUtf8TextFromAsciiAndFromCodePage1251) {
    const Utf8TextCase cases[] = {
        {"", false},
        {"C:\\Vortalon\\DB", false},
        {"C:\\Ворталон\\База данных", true},
        {"C:\\Программа Иванова\\DB", true},  // "И" is D0 98: 0x98 is no character in 1251
        {"C:\\Programm Müller\\DB", true},
        {"\xF0\x9F\x98\x80", true},
        // The same Cyrillic names in code page 1251.
        {"C:\\\xc2\xee\xf0\xf2\xe0\xeb\xee\xed\\\xc1\xe0\xe7\xe0 \xe4\xe0\xed\xed\xfb\xf5", false},
        {"\xc2\xf1\xb8", false},       // "Всё": a letter, then one of the bytes 0x80-0xBF
        {"\xb9 \xab\xe0\xbb", false},  // "№ «а»"
        {"\xc0\xaf", false},           // an overlong form
        {"\xed\xa0\x80", false},       // a surrogate's code point
        {"\xd0", false},               // cut short
        {"\xd0\x92\xd0", false},       // cut short after a whole character
    };
    for (const Utf8TextCase& c : cases) {
        EXPECT_EQ(text::IsUtf8BeyondAscii(c.bytes), c.utf8_beyond_ascii) << c.bytes;
    }
}

}  // namespace
