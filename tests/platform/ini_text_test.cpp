// The settings-file text rules on texts, in every build. The settings corpus holds them against
// the Windows functions' own answers through the settings file; here the rules themselves.
#include "platform/text/ini.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace std::string_literals;
namespace ini = platform::ini;

struct FindCase {
    std::string text;
    const char* section;
    const char* key;
    std::optional<std::string> value;
};

TEST(IniText, FindsTheValueOfTheFirstKeyInTheFirstSectionOfItsName) {
    const FindCase cases[] = {
        {"[main]\r\nDB_path = a b \r\n", " MAIN ", "db_PATH\t", "a b"},
        {"[ main\t]\nk=\n", "main", "k", ""},
        {"[main]\nk\n", "main", "k", std::nullopt},  // no "="
        {"k=0\n[main]\nk=\"q\" \x1a\n", "main", "k", "\"q\""},
        {"[main]\na=1\n[main]\nk=2\n", "main", "k", std::nullopt},
        {"[main]\nk=1\nk=2\n", "main", "k", "1"},
        {"[other]\nk=1\r[main]\rk=2\r", "main", "k", "2"},
        {"[main] x\nk=1", "main", "k", "1"},
        {"[a]b] x\nk=1", "a]b", "k", "1"},          // the name ends at the last "]"
        {"[main\nk=1", "main", "k", std::nullopt},  // no "]": a key line, in no section
        {"[main]\n=v\n", "main", "", "v"},
        {"[main]\nk=a\0b\n"s, "main", "k", "a\0b"s},
    };
    for (const FindCase& c : cases) {
        EXPECT_EQ(ini::FindValue(c.text, c.section, c.key), c.value) << c.text;
    }
}

struct WriteCase {
    std::string text;
    const char* value;
    std::string written;  // the text with `value` as the value of "k" in "main"
};

TEST(IniText, WritesTheValueAndChangesNothingElse) {
    const WriteCase cases[] = {
        {"", "v", "[main]\r\nk=v\r\n"},
        {"[other]\nx=1", "v", "[other]\nx=1\n[main]\nk=v\n"},
        {"[main]", "v", "[main]\r\nk=v\r\n"},
        {"[main]\r\n  K = old \r\n[x]\r\n", "v", "[main]\r\n  K = v \r\n[x]\r\n"},
        {"[main]\nk\n", "", "[main]\nk=\n"},
        {"[main]\na=1\n\n[x]\nk=1\n", "v", "[main]\na=1\nk=v\n\n[x]\nk=1\n"},
        {"[main]\ra=1\r", "v", "[main]\ra=1\rk=v\r\n"},
    };
    for (const WriteCase& c : cases) {
        EXPECT_EQ(ini::WithValue(c.text, "main", "k", c.value), c.written) << c.text;
    }
}

TEST(IniText, AReadReturnsACStringWithoutMatchingQuotesCutToTheLimit) {
    const std::pair<std::string, std::string> cases[] = {
        {"\"q w\"", "q w"}, {"'q'", "q"},        {"\"q'", "\"q'"},   {"\"", "\""},
        {"a\0b"s, "a"},     {"\"a\0\""s, "\"a"}, {"abcdef", "abcd"}, {"\"abcdef\"", "abcd"},
    };
    for (const auto& [value, returned] : cases) {
        EXPECT_EQ(ini::AsReturned(value, 4), returned) << value;
    }
}

TEST(IniText, AFileInUtf16IsReadAndWrittenInUtf16) {
    struct Case {
        std::string bytes;
        ini::FileEncoding encoding;
        std::string text;
    };
    const Case cases[] = {
        {"\xFF\xFE[\0\x51\x04]\0"s, ini::FileEncoding::Utf16Le, "[ё]"},
        {"\xFE\xFF\0[\x04\x51\0]"s, ini::FileEncoding::Utf16Be, "[ё]"},
        {"\xFF\xFE", ini::FileEncoding::Utf16Le, ""},
        // A UTF-8 mark is no mark: its bytes are text.
        {"\xEF\xBB\xBF[\xD1\x91]", ini::FileEncoding::Narrow, "\xEF\xBB\xBF[\xD1\x91]"},
    };
    for (const Case& c : cases) {
        const ini::FileText file = ini::DecodeFile(c.bytes);
        EXPECT_EQ(file.encoding, c.encoding) << c.text;
        EXPECT_EQ(file.text, c.text);
        EXPECT_EQ(ini::EncodeFile(file.encoding, file.text), c.bytes);
    }
    // An odd last byte is no character.
    EXPECT_EQ(ini::DecodeFile("\xFF\xFEk\0="s).text, "k");
}

}  // namespace
