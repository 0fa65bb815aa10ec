// The parameter block a connection attaches with.
#include <gtest/gtest.h>

#include <string>

#include "db/detail/parameter_block.h"

namespace {

using namespace std::string_literals;

// The byte that opens each block expected here; the refused block is the exception and stays
// empty.
const std::string kVersion = "\x01"s;
// Item code 0x30, a length byte of 7, then the seven characters of WIN1251. The other items with a
// value have the same code, length, text layout.
const std::string kCharacterSet = "\x30\x07WIN1251"s;

TEST(DbParameterBlock, HoldsTheCharacterSetPasswordAndUserInThisOrder) {
    struct Case {
        const char* name;
        std::string user;
        std::string password;
        std::string block;
    };
    // The s suffix keeps zero bytes: without it, "\x1d\x00\x1c..." would end at the zero. An empty
    // password leaves out item 0x1d, but one of blanks only keeps it with length 0, so emptiness
    // is judged before trimming.
    const Case cases[] = {
        {"both", "SYSDBA", "secret", kVersion + kCharacterSet + "\x1d\x06secret\x1c\x06SYSDBA"s},
        {"an empty password is none", "SYSDBA", "", kVersion + kCharacterSet + "\x1c\x06SYSDBA"s},
        {"an empty user is none", "", "secret", kVersion + kCharacterSet + "\x1d\x06secret"s},
        // Spaces and control characters go at the end only.
        {"blanks at the end", "SYSDBA\r\n", "pa ss \t ",
         kVersion + kCharacterSet + "\x1d\x05pa ss\x1c\x06SYSDBA"s},
        {"blanks at the start", "SYSDBA", " \tpw",
         kVersion + kCharacterSet + "\x1d\x04 \tpw\x1c\x06SYSDBA"s},
        {"only blanks", "SYSDBA", "  ", kVersion + kCharacterSet + "\x1d\x00\x1c\x06SYSDBA"s},
    };
    for (const Case& c : cases) {
        const db::detail::ParameterBlock block = db::detail::MakeParameterBlock(c.user, c.password);
        EXPECT_EQ(block.bytes, c.block) << c.name;
        EXPECT_EQ(block.too_long_item, "") << c.name;
    }
}

// The item that tells the client library the file name is UTF-8 comes last, with no value.
TEST(DbParameterBlock, EndsWithTheUtf8FileNameItemWhenAsked) {
    using db::detail::FileNameText;
    // Item 0x4d is followed by a length byte of zero.
    EXPECT_EQ(db::detail::MakeParameterBlock("SYSDBA", "secret", FileNameText::Utf8).bytes,
              kVersion + kCharacterSet + "\x1d\x06secret\x1c\x06SYSDBA\x4d\x00"s);
    EXPECT_EQ(db::detail::MakeParameterBlock("SYSDBA", "", FileNameText::System).bytes,
              kVersion + kCharacterSet + "\x1c\x06SYSDBA"s);
}

// One length byte counts to 255, so 256 characters cannot be described. The whole block is then
// empty, not cut short, and the offending item is named.
TEST(DbParameterBlock, RefusesAValueOverItsLengthByte) {
    const db::detail::ParameterBlock refused =
        db::detail::MakeParameterBlock("SYSDBA", std::string(256, 'x'));
    EXPECT_EQ(refused.too_long_item, "password");
    EXPECT_EQ(refused.bytes, "");
    EXPECT_EQ(db::detail::MakeParameterBlock(std::string(256, 'u'), "pw").too_long_item,
              "user_name");
    const std::string longest(255, 'x');
    // Trimming comes before the length check: 257 characters go in, the two blanks fall away, and
    // 255 fit as 0xff.
    EXPECT_EQ(db::detail::MakeParameterBlock("SYSDBA", longest + "  ").bytes,
              kVersion + kCharacterSet + "\x1d\xff"s + longest + "\x1c\x06SYSDBA"s);
}

}  // namespace
