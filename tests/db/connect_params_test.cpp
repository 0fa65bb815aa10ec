// How the connection's parameter entries are edited and encoded for the attachment.
#include <gtest/gtest.h>

#include "db/database.h"
#include "db/detail/connect_params.h"

namespace {

using Entries = std::vector<std::string>;

TEST(DbConnectParams, StartUpKeepsTheEntriesInTheirOrder) {
    db::Database database("Form1.pFIBDatabase12");
    EXPECT_EQ(database.DBParams().size(), 3u);
    database.SetUserName("SYSDBA");
    database.SetPassword("secret");
    EXPECT_EQ(database.DBParams(),
              (Entries{"lc_ctype=WIN1251", "password=secret", "user_name=SYSDBA"}));
}

TEST(DbConnectParams, EmptyPasswordRemovesTheEntry) {
    db::Database database("Form1.pFIBDatabase12");
    database.SetPassword("");
    EXPECT_EQ(database.DBParams(), (Entries{"lc_ctype=WIN1251", "user_name=SYSDBA"}));
    database.SetPassword("again");
    EXPECT_EQ(database.DBParams(),
              (Entries{"lc_ctype=WIN1251", "user_name=SYSDBA", "password=again"}));
}

TEST(DbConnectParams, EntriesAreFoundWithoutRegardToCaseOrPrefix) {
    struct Case {
        Entries before;
        Entries after;
    };
    const Case cases[] = {
        {{"USER_NAME=a", "Password=b"}, {"USER_NAME=a", "Password=new"}},
        {{"isc_dpb_password=b", "x=1"}, {"isc_dpb_password=new", "x=1"}},
        {{"ISC_DPB_PASSWORD=b"}, {"ISC_DPB_PASSWORD=new"}},
        {{"lc_ctype=WIN1251"}, {"lc_ctype=WIN1251", "password=new"}},
    };
    for (const Case& c : cases) {
        Entries entries = c.before;
        db::detail::SetConnectParam(entries, "password", "new");
        EXPECT_EQ(entries, c.after) << c.before[0];
    }
}

TEST(DbConnectParams, BlockHoldsTheEntriesInOrderStrippedAtBothEnds) {
    const std::string block = db::detail::EncodeConnectParams(
        {" lc_ctype=WIN1251", "password=pa ss \t ", "", "isc_dpb_user_name=SYSDBA\r\n"});
    using namespace std::string_literals;
    const std::string expected =
        "\x01"s             // version 1
        "\x30\x07WIN1251"   // lc_ctype
        "\x1d\x05pa ss"     // password: the blanks at its end are gone
        "\x1c\x06SYSDBA"s;  // user_name
    EXPECT_EQ(block, expected);
}

TEST(DbConnectParams, UnknownOrOverlongEntriesAreRefused) {
    EXPECT_THROW(db::detail::EncodeConnectParams({"no_such_item=1"}), db::Error);
    EXPECT_THROW(db::detail::EncodeConnectParams({"password=" + std::string(256, 'x')}), db::Error);
    EXPECT_NO_THROW(db::detail::EncodeConnectParams({"password=" + std::string(255, 'x')}));
}

}  // namespace
