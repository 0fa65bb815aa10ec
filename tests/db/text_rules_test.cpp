// The layer's text rules that need no database: named parameters, the cut of exception texts
// and the codes of a lost connection.
#include <gtest/gtest.h>

#include "db/detail/named_params.h"
#include "db/detail/server_error.h"

namespace {

TEST(DbNamedParams, EachDistinctNameIsOneParameter) {
    db::detail::PositionalText text;
    db::detail::ToPositional("UPDATE FB_KEY SET id=:id,cid=:cid WHERE inhex=:inhex OR id=:ID",
                             text);
    EXPECT_EQ(text.sql, "UPDATE FB_KEY SET id=?,cid=? WHERE inhex=? OR id=?");
    EXPECT_EQ(text.names, (std::vector<std::string>{"id", "cid", "inhex"}));
    EXPECT_EQ(text.positions, (std::vector<std::size_t>{0, 1, 2, 0}));

    // The same storage serves the next text; a colon without a name stays.
    db::detail::ToPositional("SELECT x FROM t WHERE y = :e AND z = :", text);
    EXPECT_EQ(text.sql, "SELECT x FROM t WHERE y = ? AND z = :");
    EXPECT_EQ(text.names, (std::vector<std::string>{"e"}));
    EXPECT_EQ(text.positions, (std::vector<std::size_t>{0}));
}

TEST(DbExceptionText, IsCutToTheExceptionsMessage) {
    struct Case {
        const char* text;
        const char* cut;
    };
    const Case cases[] = {
        // As Firebird 3 reports an exception raised by a trigger.
        {"Form1.pFIBQuery13:\r\nexception .exception 1.\r\nE_BAD.\r\nKey is bad.\r\n",
         "E_BAD.\r\nKey is bad."},
        // Letter case does not matter; the number goes only when it is whole.
        {"x:\r\nEXCEPTION .Exception 12. Message.\r\n", "Message."},
        {"x:\r\nexception .exception 1a. Message.\r\n", "1a. Message.\r\n"},
        // A single "exception " is cut once.
        {"x: exception 7. Only one.", "Only one."},
        // Without the word, only the number rule applies.
        {"Plain text.", "Plain text."},
        {"42.  rest \r\n", "rest"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(db::detail::CutExceptionText(c.text), c.cut) << c.text;
    }
}

TEST(DbLostConnection, IsKnownByItsCodes) {
    struct Case {
        int sql_code;
        std::intptr_t engine_code;
        bool lost;
    };
    const Case cases[] = {
        {-902, 335544528, true},   // database shut down
        {-902, 335544721, true},   // network error
        {-901, 335544721, false},  // the same code without SQL code -902
        {-902, 335544722, true},  {-902, 335544726, true}, {-902, 335544727, true},
        {0, 335544727, true},     {-902, 335544741, true}, {-902, 335544728, false},
        {-902, 335544344, false},  // I/O error: the file is missing
        {-913, 335544336, false},  // deadlock
    };
    for (const Case& c : cases) {
        EXPECT_EQ(db::detail::IsLostConnection(c.sql_code, c.engine_code), c.lost)
            << c.sql_code << " " << c.engine_code;
    }
}

}  // namespace
