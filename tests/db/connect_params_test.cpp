// The parameter block a connection attaches with.
#include <gtest/gtest.h>

#include <string>

#include "db/error.h"
#include "db/parameter_block.h"

namespace {

using namespace std::string_literals;

const std::string kVersion = "\x01"s;
const std::string kCharacterSet = "\x30\x07WIN1251"s;

TEST(DbParameterBlock, HoldsTheCharacterSetPasswordAndUserInThisOrder) {
    struct Case {
        const char* name;
        std::string user;
        std::string password;
        std::string block;
    };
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
        EXPECT_EQ(db::ParameterBlock(c.user, c.password), c.block) << c.name;
    }
}

// The item that tells the client library the file name is UTF-8 comes last, with no value.
TEST(DbParameterBlock, EndsWithTheUtf8FileNameItemWhenAsked) {
    EXPECT_EQ(db::ParameterBlock("SYSDBA", "secret", db::FileNameText::Utf8),
              kVersion + kCharacterSet + "\x1d\x06secret\x1c\x06SYSDBA\x4d\x00"s);
    EXPECT_EQ(db::ParameterBlock("SYSDBA", "", db::FileNameText::System),
              kVersion + kCharacterSet + "\x1c\x06SYSDBA"s);
}

TEST(DbParameterBlock, RefusesAValueOverItsLengthByte) {
    try {
        db::ParameterBlock("SYSDBA", std::string(256, 'x'));
        ADD_FAILURE() << "no error raised";
    } catch (const db::Error& error) {
        EXPECT_STREQ(error.what(), "Database parameter \"password\" is too long");
    }
    const std::string longest(255, 'x');
    EXPECT_EQ(db::ParameterBlock("SYSDBA", longest + "  "),
              kVersion + kCharacterSet + "\x1d\xff"s + longest + "\x1c\x06SYSDBA"s);
}

}  // namespace
