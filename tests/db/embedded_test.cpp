// The database layer against real databases opened through the embedded engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "layer_fixture.h"

namespace {

using db_test::ErrorOf;
using db_test::KeyDatabase;
using db_test::kNotOpen;
using db_test::OtherAttachments;
using db_test::OtherStatements;
using db_test::OtherTransactions;

// compare clamps the count to the size of the text, so a text shorter than the start compares
// unequal instead of throwing.
bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// --- connection ---

TEST(DbLibrary, ThatCannotBeLoadedFailsTheConnectWithItsName) {
    test_support::TempDir dir;
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before anything tries to load it.
    std::ofstream(dir / "fbclient.dll") << "MZ but not a library\n";
    const std::string names[] = {
        (dir / "missing" / "fbclient.dll").string(), (dir / "fbclient.dll").string(),
        "/lib/x86_64-linux-gnu/libz.so.1",  // a library without the client's entry points
    };
    for (const std::string& name : names) {
        // New objects for each name, so that one failed load cannot influence the next case.
        test_support::DatabaseObjects objects;
        const db::Error error = ErrorOf([&] {
            objects.connection.Open({name, (dir / "CBASE.FDB").string(), "SYSDBA", "masterkey"});
        });
        EXPECT_EQ(std::string(error.what()), "Can't load library " + name + " ");
        EXPECT_FALSE(objects.connection.IsOpen());
    }
}

class DbConnection : public KeyDatabase {};

// Opening an open connection again must not attach a second time. The count leaves out the
// attachment that asks, so "1" is the one made by these objects.
TEST_F(DbConnection, ConnectsOnceInDialectThree) {
    test_support::DatabaseObjects objects;
    objects.Open(Name());
    EXPECT_TRUE(objects.connection.IsOpen());
    EXPECT_EQ(objects.connection.Dialect(), 3);
    objects.Open(Name());
    EXPECT_EQ(OtherAttachments(Check()), "1");
}

TEST_F(DbConnection, FailedConnectLeavesItClosedAndCanBeRepeated) {
    test_support::DatabaseObjects objects;
    // The same connection object is used before and after the file exists: a failed attach must
    // leave no state behind that would block the second Open.
    const std::string missing = (dir_ / "OTHER.FDB").string();
    const db::Error error = ErrorOf([&] { objects.Open(missing); });
    EXPECT_TRUE(StartsWith(error.what(), "Form1.pFIBDatabase12:\r\n")) << error.what();
    EXPECT_EQ(db_test::EngineCode(error), 335544344);  // I/O error
    EXPECT_FALSE(objects.connection.IsOpen());

    test_support::CreateKeyDatabase(missing);
    objects.Open(missing);
    EXPECT_TRUE(objects.connection.IsOpen());
}

// The embedded engine would follow such a name's links until its stack overflows.
TEST_F(DbConnection, ANameWhoseLinksLoopFailsTheConnectWithoutReachingTheEngine) {
    // The link points at itself, the shortest possible loop. The expected message has no engine
    // lines after it, as the name is refused before an attach is tried.
    std::filesystem::create_symlink(dir_ / "LOOP.FDB", dir_ / "LOOP.FDB");
    test_support::DatabaseObjects objects;
    const std::string loop = (dir_ / "LOOP.FDB").string();
    const db::Error error = ErrorOf([&] { objects.Open(loop); });
    EXPECT_EQ(std::string(error.what()),
              "Form1.pFIBDatabase12: Cannot resolve the database file name " + loop);
    EXPECT_FALSE(objects.connection.IsOpen());
}

TEST_F(DbConnection, AValueTooLongForTheParameterBlockFailsTheConnectWithItsName) {
    test_support::DatabaseObjects objects;
    // 256 characters are one more than a length byte can describe. The error takes its name from
    // the parameter, not from the connection object as other connect errors do.
    const db::Error error = ErrorOf([&] { objects.Open(Name(), std::string(256, 'x')); });
    EXPECT_EQ(std::string(error.what()), "Database parameter \"password\" is too long");
    EXPECT_FALSE(objects.connection.IsOpen());
}

TEST_F(DbConnection, OperationsOnAClosedConnectionAreRefused) {
    test_support::DatabaseObjects objects;
    // Texts can be set without a connection; it is needed first when something has to run. Opening
    // a cursor, executing and starting a transaction all fail with the same message, and the
    // refused Start must not leave the transaction marked as active.
    objects.rows.SetQuery("SELECT uid FROM fb_key");
    objects.update.SetText("UPDATE fb_key SET id = 1");
    EXPECT_EQ(std::string(ErrorOf([&] { objects.rows.Open(); }).what()), kNotOpen);
    EXPECT_EQ(std::string(ErrorOf([&] { objects.update.Execute(); }).what()), kNotOpen);
    EXPECT_EQ(std::string(ErrorOf([&] { objects.write_transaction.Start(); }).what()), kNotOpen);
    EXPECT_FALSE(objects.write_transaction.Active());
}

// Each object's errors carry the name it was given, whatever that is.
TEST_F(DbConnection, ErrorsCarryTheNamesTheObjectsWereGiven) {
    // A commit that fails with an error of its own, not an exception of the database's code.
    Check().Execute(
        "CREATE TRIGGER t_commit ON TRANSACTION COMMIT AS DECLARE n INTEGER; BEGIN "
        "IF (EXISTS (SELECT 1 FROM fb_key WHERE id = 13)) THEN n = 1 / 0; END");
    // The update to 13 further down needs a row to change, or the commit trigger would find
    // nothing to object to.
    Check().Execute("INSERT INTO fb_key (uid) VALUES (1)");
    db::Connection connection("Other.link");
    db::Transaction transaction(connection, "Other.work");
    db::UpdateStatement update(connection, transaction, "Other.change");
    db::Cursor rows(connection, transaction, "Other.reader");
    struct Case {
        std::function<void()> action;
        std::string message_start;
    };
    // The cases share the four objects and depend on their order. The first two need a closed
    // connection, the third opens it, and those after it rely on it being open. Starting a
    // transaction on a closed connection reports the name of the connection, not of the
    // transaction.
    const Case cases[] = {
        {[&] { transaction.Start(); }, "Other.link: Cannot perform operation -- DB is not open."},
        {[&] { connection.Open(test_support::OpenParameters(Name() + ".missing")); },
         "Other.link:\r\n"},
        {[&] {
             connection.Open(test_support::OpenParameters(Name()));
             update.SetText("UPDATE nosuch SET id = 1");
             update.Execute();
         },
         "Other.change:\r\n"},
        {[&] { update.Parameter("x"); }, "Parameter \"x\" does not exist in Other.change"},
        {[&] {
             // The update itself succeeds. The division by zero comes when Execute commits, so the
             // error carries the name of the transaction and not of the statement.
             update.SetText("UPDATE fb_key SET id = 13");
             update.Execute();
         },
         "Other.work:\r\n"},
        {[&] { rows.Next(); }, "Other.reader: Cannot perform this operation on a closed dataset"},
        {[&] {
             // A failure in preparing the selection is reported under the cursor's name with
             // ".SelectQuery" added, while misuse of the cursor, as in the case before, carries
             // the plain name.
             rows.SetQuery("SELECT nosuch FROM fb_key");
             rows.Open();
         },
         "Other.reader.SelectQuery:\r\n"},
    };
    for (const Case& c : cases) {
        const db::Error error = ErrorOf(c.action);
        EXPECT_TRUE(StartsWith(error.what(), c.message_start)) << error.what();
    }
}

class DbDialectOne : public KeyDatabase {
  protected:
    // The argument is the dialect in which the fixture creates its database.
    DbDialectOne() : KeyDatabase(1) {}
};

TEST_F(DbDialectOne, DatabaseIsUsedInItsOwnDialect) {
    Check().Execute("INSERT INTO fb_key (uid, inhex) VALUES (1, 'AB')");
    test_support::DatabaseObjects objects;
    objects.Open(Name());
    // The dialect comes from the database that was opened; nothing in the test asks the connection
    // for 1.
    EXPECT_EQ(objects.connection.Dialect(), 1);

    // Double quotes delimit a string only in dialect 1.
    objects.rows.SetQuery("SELECT count(uid) FROM fb_key WHERE inhex = \"AB\"");
    objects.rows.Open();
    EXPECT_EQ(objects.rows.Column(0).AsInteger(), 1);
    objects.rows.Close();

    objects.update.SetText("UPDATE FB_KEY SET id=:id WHERE inhex=:inhex");
    // The value needs more than 32 bits, so it arrives whole only if it is sent as a 64-bit
    // integer in dialect 1 too.
    objects.update.Parameter("id").SetAsInt64(123456789012345);
    objects.update.Parameter("inhex").SetAsString("AB");
    objects.update.Execute();
    EXPECT_EQ(Check().Scalar("SELECT id FROM fb_key"), "123456789012345");
}

// --- reading cursor ---

class DbCursor : public KeyDatabase {
  protected:
    // The base fixture is built first, so the database exists when this body opens it. On the way
    // out objects_ is destroyed before the base, so the connection is released before the fixture
    // takes down its own members. rows_ refers into objects_ and must stay declared after it.
    DbCursor() { objects_.Open(Name()); }
    test_support::DatabaseObjects objects_;
    db::Cursor& rows_ = objects_.rows;
};

TEST_F(DbCursor, EmptyResultIsAtItsEndAtOnce) {
    rows_.SetQuery("SELECT inhex,acky FROM fb_key WHERE id is null");
    rows_.Open();
    EXPECT_TRUE(rows_.AtEnd());
    // Columns can be read even though no row was ever fetched: they give the empty text and zero.
    // The index is still checked against the number of selected columns.
    EXPECT_EQ(rows_.Column(0).AsString(), "");
    EXPECT_EQ(rows_.Column(1).AsInteger(), 0);  // read as null: not a text
    EXPECT_THROW(rows_.Column(2), db::Error);   // two columns
}

TEST_F(DbCursor, WalksTheRowsAndKeepsTheLastOneCurrent) {
    Check().Execute("INSERT INTO fb_key (uid, inhex) VALUES (1, 'A1')");
    Check().Execute("INSERT INTO fb_key (uid, inhex) VALUES (2, 'B2')");
    Check().Execute("INSERT INTO fb_key (uid, inhex) VALUES (3, 'C3')");
    rows_.SetQuery("SELECT inhex, uid FROM fb_key ORDER BY uid");
    rows_.Open();
    std::vector<std::string> seen;
    // Open already stands on the first row, so the loop reads before it moves. Calling Next first
    // would lose A1.
    while (!rows_.AtEnd()) {
        seen.push_back(rows_.Column(0).AsString() + "/" + rows_.Column(1).AsString());
        rows_.Next();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A1/1", "B2/2", "C3/3"}));
    // Moving past the last row sets AtEnd but leaves the values of that row in place. One more
    // Next at the end is harmless and still leaves uid 3 readable.
    EXPECT_EQ(rows_.Column(0).AsString(), "C3");
    rows_.Next();
    EXPECT_TRUE(rows_.AtEnd());
    EXPECT_EQ(rows_.Column(1).AsInteger(), 3);

    // Reopened without a new text, it starts again from the first row.
    rows_.Close();
    rows_.Open();
    EXPECT_EQ(rows_.Column(0).AsString(), "A1");
}

TEST_F(DbCursor, ColumnsReadAsTextAndAsIntegers) {
    Check().Execute(
        "CREATE TABLE kinds (n INTEGER, c CHAR(8), v VARCHAR(8), o CHAR(4) CHARACTER SET OCTETS, "
        "b BIGINT)");
    // Text loses its trailing blanks but keeps leading ones, so ' x ' reads as " x". It also ends
    // at the first zero byte: x'41420043' gives "AB", and x'00414243' gives the empty text.
    Check().Execute("INSERT INTO kinds VALUES (1, 'ab', 'ab   ', x'41420043', 5000000000)");
    Check().Execute("INSERT INTO kinds VALUES (2, '   ', '  ', NULL, -5000000000)");
    Check().Execute("INSERT INTO kinds VALUES (3, NULL, ' x ', x'00414243', NULL)");
    rows_.SetQuery("SELECT c, v, o, b, n FROM kinds ORDER BY n");
    rows_.Open();
    struct Row {
        std::string c, v, o, b, n;
        std::int32_t b_int, n_int;
    };
    // A 64-bit value read as an integer keeps its low 32 bits: 5000000000 - 4294967296 =
    // 705032704, and the negative value mirrors it. Null reads as the empty text or as 0.
    const Row expected[] = {
        {"ab", "ab", "AB", "5000000000", "1", 705032704, 1},
        {"", "", "", "-5000000000", "2", -705032704, 2},
        {"", " x", "", "", "3", 0, 3},
    };
    for (const Row& row : expected) {
        ASSERT_FALSE(rows_.AtEnd());
        EXPECT_EQ(rows_.Column(0).AsString(), row.c);
        EXPECT_EQ(rows_.Column(1).AsString(), row.v);
        EXPECT_EQ(rows_.Column(2).AsString(), row.o);
        EXPECT_EQ(rows_.Column(3).AsString(), row.b);
        EXPECT_EQ(rows_.Column(4).AsString(), row.n);
        EXPECT_EQ(rows_.Column(3).AsInteger(), row.b_int);
        EXPECT_EQ(rows_.Column(4).AsInteger(), row.n_int);
        rows_.Next();
    }
    EXPECT_TRUE(rows_.AtEnd());
    EXPECT_THROW(rows_.Column(5), db::Error);
}

TEST_F(DbCursor, OtherColumnsAreRefusedRatherThanMisread) {
    rows_.SetQuery(
        "SELECT CAST(1.25 AS NUMERIC(9,2)), CAST(2.5 AS DOUBLE PRECISION), CAST(3 AS SMALLINT), "
        "'4' FROM rdb$database");
    rows_.Open();
    // The first three columns are refused both ways, SMALLINT included, although its value would
    // fit an integer. The message counts columns from zero.
    for (int column = 0; column < 3; ++column) {
        const std::string name = "Form1.ds: column " + std::to_string(column);
        EXPECT_EQ(std::string(ErrorOf([&] { rows_.Column(column).AsString(); }).what()),
                  name + " cannot be read as text");
        EXPECT_EQ(std::string(ErrorOf([&] { rows_.Column(column).AsInteger(); }).what()),
                  name + " cannot be read as an integer");
    }
    // A text column is not parsed as a number, even when it holds nothing but a digit.
    EXPECT_EQ(std::string(ErrorOf([&] { rows_.Column(3).AsInteger(); }).what()),
              "Form1.ds: column 3 cannot be read as an integer");
}

TEST_F(DbCursor, SelectTextChangesOnlyWhileClosedAndReleasesTheStatement) {
    rows_.SetQuery("SELECT uid FROM fb_key");
    rows_.Open();
    EXPECT_EQ(OtherStatements(Check()), "1");
    // The refused change must leave the open selection as it was; the text can be replaced after
    // Close.
    EXPECT_THROW(rows_.SetQuery("SELECT id FROM fb_key"), db::Error);
    rows_.Close();
    EXPECT_EQ(OtherStatements(Check()), "1");  // closing keeps it prepared
    rows_.SetQuery("SELECT id FROM fb_key");
    // The old statement is dropped by SetQuery itself, not by the next Open, so the server holds
    // none in between.
    EXPECT_EQ(OtherStatements(Check()), "0");
    rows_.Open();
    EXPECT_TRUE(rows_.AtEnd());
}

TEST_F(DbCursor, ReadTransactionStaysActiveAndIsRolledBackAtExit) {
    Check().Execute("INSERT INTO fb_key (uid, inhex) VALUES (1, 'AB')");
    {
        // These objects go out of scope without a call to Close, so their destructors alone have
        // to roll back and detach.
        test_support::DatabaseObjects objects;
        objects.Open(Name());
        // A selection that writes, so that a commit at exit would show.
        objects.rows.SetQuery(
            "EXECUTE BLOCK RETURNS (n INTEGER) AS BEGIN "
            "UPDATE fb_key SET id = 7; n = ROW_COUNT; SUSPEND; END");
        objects.rows.Open();
        // ROW_COUNT is 1, which proves that the update really ran inside the read transaction.
        // Without this check, a null id at the end could also mean that nothing had been changed.
        EXPECT_EQ(objects.rows.Column(0).AsInteger(), 1);
        objects.rows.Close();
        // Closing the cursor does not end its transaction, so the uncommitted update is still
        // pending when the block ends.
        EXPECT_TRUE(objects.read_transaction.Active());
    }
    EXPECT_EQ(Check().Scalar("SELECT id FROM fb_key"), std::nullopt);
    EXPECT_EQ(OtherAttachments(Check()), "1");  // the fixture's own Cursor connection
}

// --- update statement ---

class DbStatement : public KeyDatabase {
  protected:
    // As in the cursor fixture, the base creates the database before this body runs, and update_
    // must follow objects_, into which it refers.
    DbStatement() { objects_.Open(Name()); }
    test_support::DatabaseObjects objects_;
    db::UpdateStatement& update_ = objects_.update;
};

TEST_F(DbStatement, EveryExecutionIsCommittedAtOnce) {
    Check().Execute("INSERT INTO fb_key (uid, inhex, acky) VALUES (1, 'AB', '1-2')");
    Check().Execute("INSERT INTO fb_key (uid, inhex, acky) VALUES (2, 'CD', '3-4')");
    update_.SetText("UPDATE FB_KEY SET id=:id,cid=:cid WHERE inhex=:inhex");
    // Parameter names are found whatever their case: "ID" sets :id and "Inhex" sets :inhex. The
    // smallest 64-bit value is written as a subtraction because 9223372036854775808 does not fit a
    // signed 64-bit literal.
    update_.Parameter("ID").SetAsInt64(-9223372036854775807 - 1);
    update_.Parameter("cid").SetAsInt64(9223372036854775807);
    update_.Parameter("Inhex").SetAsString("AB");
    update_.Execute();
    // Execute starts the write transaction itself and commits it. Check() reads through another
    // connection, so it would not see the change if the commit were missing.
    EXPECT_FALSE(objects_.write_transaction.Active());
    EXPECT_EQ(Check().Query("SELECT id, cid FROM fb_key ORDER BY uid"),
              (std::vector<test_support::Row>{{"-9223372036854775808", "9223372036854775807"},
                                              {std::nullopt, std::nullopt}}));
}

TEST_F(DbStatement, NameUsedTwiceTakesOneValue) {
    Check().Execute("INSERT INTO fb_key (uid) VALUES (1)");
    // :v and :V are one parameter, so a single assignment has to fill both places in the
    // statement.
    update_.SetText("UPDATE fb_key SET id=:v, cid=:V WHERE uid=:u");
    update_.Parameter("v").SetAsInt64(42);
    update_.Parameter("u").SetAsInt64(1);
    update_.Execute();
    EXPECT_EQ(Check().Query("SELECT id, cid FROM fb_key"),
              (std::vector<test_support::Row>{{"42", "42"}}));
}

TEST_F(DbStatement, UnknownParameterIsRefusedWithItsName) {
    update_.SetText("UPDATE FB_KEY SET id=:id,cid=:cid WHERE inhex=:inhex");
    // The lookup itself throws, before anything is executed, and the message gives the name as the
    // caller wrote it.
    EXPECT_EQ(std::string(ErrorOf([&] { update_.Parameter("acky"); }).what()),
              "Parameter \"acky\" does not exist in Form1.pFIBQuery13");
}

TEST_F(DbStatement, TextIsSentAndReadUnconverted) {
    Check().Execute("CREATE TABLE texts (n INTEGER, t VARCHAR(128))");
    std::string upper_half;
    // The counter is an int because an 8-bit one could never pass 0xFF and the loop would not end.
    // The 128 bytes from 0x80 to 0xFF fill VARCHAR(128) exactly.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        upper_half += static_cast<char>(byte);
    }
    update_.SetText("INSERT INTO texts (n, t) VALUES (:n, :t)");
    update_.Parameter("n").SetAsString("1");
    update_.Parameter("t").SetAsString(upper_half);
    update_.Execute();
    // The empty text is an empty string; a parameter left unset is null.
    update_.SetText("INSERT INTO texts (n, t) VALUES (:n, :t)");
    // Setting the text again, even the same one, clears the earlier values. That is why n, which
    // was "1" a moment ago, goes as null here.
    update_.Parameter("t").SetAsString("");
    update_.Execute();

    // NULLS LAST fixes the order, so the row with the unset n comes second. The bytes are compared
    // through the checking connection first and then through the layer's own cursor, so that two
    // opposite conversions cannot hide each other.
    EXPECT_EQ(Check().Query("SELECT n, t FROM texts ORDER BY n NULLS LAST"),
              (std::vector<test_support::Row>{{"1", upper_half}, {std::nullopt, ""}}));
    objects_.rows.SetQuery("SELECT t FROM texts WHERE n = 1");
    objects_.rows.Open();
    EXPECT_EQ(objects_.rows.Column(0).AsString(), upper_half);
}

// The empty text is no number, date or time: for a parameter of such a type it goes as null,
// for a text parameter as the empty string. Without that, a row whose inhex is null (read as the
// empty text) stops the pass with a conversion error when the column is a number.
TEST_F(DbStatement, EmptyTextIsNullForANumberDateOrTimeAndEmptyForText) {
    const std::string types[] = {"SMALLINT",  "INTEGER",          "BIGINT", "NUMERIC(9,2)",
                                 "FLOAT",     "DOUBLE PRECISION", "DATE",   "TIME",
                                 "TIMESTAMP", "VARCHAR(8)",       "CHAR(4)"};
    for (const std::string& type : types) {
        SCOPED_TRACE(type);
        // type is a reference into the array, so the pointer difference is its index and the
        // tables are named t0 to t10. Iterating by value would make this subtraction meaningless.
        const std::string table = "t" + std::to_string(&type - types);
        Check().Execute("CREATE TABLE " + table + " (n INTEGER, v " + type + ")");
        // This row leaves v null for each type, so the counts below start from one null.
        Check().Execute("INSERT INTO " + table + " (n) VALUES (1)");
        update_.SetText("INSERT INTO " + table + " (n, v) VALUES (2, :v)");
        update_.Parameter("v").SetAsString("");
        update_.Execute();
        // In a condition: null matches no row, and is no error.
        update_.SetText("UPDATE " + table + " SET n = 3 WHERE v = :v");
        update_.Parameter("v").SetAsString("");
        update_.Execute();

        // For INTEGER, the inserted v is null as well, which makes two nulls, and the condition v
        // = null changes no row. For VARCHAR(8), v is an empty string, so one null remains, and
        // the condition matches that one row and sets its n to 3.
        const bool text = type.starts_with("VARCHAR") || type.starts_with("CHAR");
        EXPECT_EQ(Check().Scalar("SELECT count(*) FROM " + table + " WHERE v IS NULL"),
                  text ? "1" : "2");
        EXPECT_EQ(Check().Scalar("SELECT count(*) FROM " + table + " WHERE n = 3"),
                  text ? "1" : "0");
    }
}

TEST_F(DbStatement, FailedExecutionKeepsTheTransactionForTheNextCommit) {
    Check().Execute("INSERT INTO fb_key (uid) VALUES (1)");
    update_.SetText("UPDATE fb_key SET uid=:u");
    // 2 to the power 40 is far beyond the 32 bits of uid. The value is accepted when it is set;
    // the failure comes with the execution.
    update_.Parameter("u").SetAsInt64(std::int64_t{1} << 40);  // too big for an INTEGER
    const db::Error error = ErrorOf([&] { update_.Execute(); });
    EXPECT_TRUE(StartsWith(error.what(), "Form1.pFIBQuery13:\r\n")) << error.what();
    // An error in the statement neither commits nor rolls back. The transaction stays open and the
    // next successful Execute commits it.
    EXPECT_TRUE(objects_.write_transaction.Active());

    // The text is not set again: after a failed execution, the same statement can run with a new
    // value.
    update_.Parameter("u").SetAsInt64(5);
    update_.Execute();
    EXPECT_FALSE(objects_.write_transaction.Active());
    EXPECT_EQ(Check().Scalar("SELECT uid FROM fb_key"), "5");
}

class DbCommit : public KeyDatabase {};

TEST_F(DbCommit, FailedCommitKeepsTheTransactionForTheNextExecution) {
    // The database refuses to commit a transaction that leaves an id of 13.
    Check().Execute("CREATE EXCEPTION e_commit 'Commit refused'");
    // The trigger looks at the whole table when a transaction commits, so the update to 13 passes
    // and its commit is refused. Changing the id to something else lets the same transaction
    // commit.
    Check().Execute(
        "CREATE TRIGGER t_commit ON TRANSACTION COMMIT AS BEGIN "
        "IF (EXISTS (SELECT 1 FROM fb_key WHERE id = 13)) THEN EXCEPTION e_commit; END");
    Check().Execute("INSERT INTO fb_key (uid) VALUES (1)");
    test_support::DatabaseObjects objects;
    objects.Open(Name());
    db::UpdateStatement& update = objects.update;

    update.SetText("UPDATE fb_key SET id=:id, cid=:cid");
    update.Parameter("id").SetAsInt64(13);
    update.Parameter("cid").SetAsInt64(7);
    const db::Error error = ErrorOf([&] { update.Execute(); });
    EXPECT_EQ(error.sql_code(), -836);
    // An exception raised by the database's own code comes without the name of the transaction in
    // front, unlike the division by zero in the test of object names.
    EXPECT_TRUE(StartsWith(error.what(), "E_COMMIT.\r\nCommit refused.\r\n")) << error.what();
    EXPECT_TRUE(objects.write_transaction.Active());

    // Its commit also commits what the refused one left: cid.
    update.SetText("UPDATE fb_key SET id=:id");
    update.Parameter("id").SetAsInt64(5);
    update.Execute();
    EXPECT_FALSE(objects.write_transaction.Active());
    EXPECT_EQ(Check().Query("SELECT id, cid FROM fb_key"),
              (std::vector<test_support::Row>{{"5", "7"}}));
}

TEST_F(DbStatement, EveryTextChangeReleasesThePreparedStatement) {
    const std::string text = "UPDATE fb_key SET id=:id";
    update_.SetText(text);
    update_.Parameter("id").SetAsInt64(1);
    update_.Execute();
    EXPECT_EQ(OtherStatements(Check()), "1");
    // There is no shortcut for an unchanged text: the prepared statement is released at once and
    // the values go with it, so id has to be set again before the next Execute.
    update_.SetText(text);
    EXPECT_EQ(OtherStatements(Check()), "0");
    update_.Parameter("id").SetAsInt64(2);
    update_.Execute();
    // An empty text is a way to release the statement without preparing another.
    update_.SetText({});
    EXPECT_EQ(OtherStatements(Check()), "0");
}

TEST_F(DbStatement, TriggerExceptionReachesTheCallerCutToItsMessage) {
    Check().Execute("CREATE EXCEPTION e_key 'Key is bad'");
    // The escapes are the Windows-1251 bytes of the Russian message that is expected below in
    // UTF-8, so the error text is converted although column data is not.
    Check().Execute(
        "CREATE TRIGGER t_key FOR fb_key BEFORE UPDATE AS BEGIN "
        "IF (NEW.id = 13) THEN EXCEPTION e_key '\xCA\xEB\xFE\xF7 13. \xCD\xE5\xF2.'; END");
    Check().Execute("INSERT INTO fb_key (uid) VALUES (1)");
    update_.SetText("UPDATE fb_key SET id=:id");
    update_.Parameter("id").SetAsInt64(13);
    const db::Error error = ErrorOf([&] { update_.Execute(); });
    EXPECT_EQ(error.sql_code(), -836);
    // Firebird 3 names the exception and the trigger around the message; the text is UTF-8.
    EXPECT_TRUE(StartsWith(error.what(), "E_KEY.\r\nКлюч 13. Нет.\r\nAt trigger 'T_KEY'"))
        << error.what();
    // The trigger raised its exception before the row was changed, and nothing was committed.
    EXPECT_EQ(Check().Scalar("SELECT id FROM fb_key"), std::nullopt);
}

TEST_F(DbStatement, ServerErrorsNameTheSenderThenTheSqlAndEngineMessages) {
    objects_.rows.SetQuery("SELECT nosuch FROM fb_key");
    const db::Error error = ErrorOf([&] { objects_.rows.Open(); });
    const std::string text = error.what();
    EXPECT_EQ(error.sql_code(), -206);
    EXPECT_TRUE(StartsWith(text, "Form1.ds.SelectQuery:\r\n")) << text;
    // Every engine line ends in "." and CR LF.
    EXPECT_NE(text.find(".Dynamic SQL Error.\r\nSQL error code = -206.\r\nColumn unknown.\r\n"
                        "NOSUCH.\r\n"),
              std::string::npos)
        << text;
    // The whole text ends the same way as each engine line, so the last line is not trimmed.
    EXPECT_EQ(text.substr(text.size() - 3), ".\r\n");
    // An Open that failed leaves the cursor closed, not half open.
    EXPECT_EQ(std::string(ErrorOf([&] { objects_.rows.Next(); }).what()),
              "Form1.ds: Cannot perform this operation on a closed dataset");

    // The error keeps the whole status vector with its texts, whatever the client library does
    // afterwards.
    objects_.rows.SetQuery("SELECT other FROM fb_key");
    // A second failure makes the client library write new status data. The first error must not
    // point into it: its texts below still hold NOSUCH and not OTHER.
    EXPECT_THROW(objects_.rows.Open(), db::Error);
    const db_test::StatusParts parts = db_test::PartsOf(error);
    EXPECT_EQ(parts.codes.front(), isc_dsql_error);
    EXPECT_NE(std::find(parts.codes.begin(), parts.codes.end(), isc_dsql_field_err),
              parts.codes.end());
    EXPECT_EQ(parts.texts, (std::vector<std::string>{"NOSUCH"}));
}

// --- program exit ---

class DbExit : public KeyDatabase {};

TEST_F(DbExit, ClosingRollsBackReleasesAndDetaches) {
    Check().Execute("INSERT INTO fb_key (uid, inhex) VALUES (1, 'AB')");
    test_support::DatabaseObjects objects;
    objects.Open(Name());
    // The selection writes, so that the null id at the end can tell a rollback from a commit.
    objects.rows.SetQuery(
        "EXECUTE BLOCK RETURNS (n INTEGER) AS BEGIN UPDATE fb_key SET id = 1; n = 1; SUSPEND; END");
    objects.rows.Open();
    // The write transaction is active with no work in it, so Close has two transactions to end as
    // well as an open cursor to release.
    objects.write_transaction.Start();
    EXPECT_EQ(OtherAttachments(Check()), "1");
    EXPECT_EQ(OtherStatements(Check()), "1");

    // This one call does everything: neither the cursor nor a transaction is closed by hand before
    // it.
    objects.connection.Close();
    EXPECT_FALSE(objects.connection.IsOpen());
    EXPECT_FALSE(objects.read_transaction.Active());
    EXPECT_FALSE(objects.write_transaction.Active());
    EXPECT_EQ(OtherAttachments(Check()), "0");
    EXPECT_EQ(Check().Scalar("SELECT id FROM fb_key"), std::nullopt);
    // Closing twice does nothing more and raises no error. Afterwards the cursor reports the
    // closed connection, and not the closed dataset it reports while connected.
    objects.connection.Close();
    EXPECT_EQ(std::string(ErrorOf([&] { objects.rows.Next(); }).what()), kNotOpen);
}

// Destroyed while their connection stays open, a transaction is rolled back and a statement
// dropped on the server.
TEST_F(DbExit, ObjectsLetGoOfTheirHandlesWhenDestroyed) {
    Check().Execute("INSERT INTO fb_key (uid, inhex) VALUES (1, 'AB')");
    db::Connection connection("Form1.pFIBDatabase12");
    connection.Open(test_support::OpenParameters(Name()));
    {
        // The statement and the cursor share one transaction. They are declared after it, so they
        // are destroyed before it, and the connection outlives all three.
        db::Transaction transaction(connection, "Form1.pFIBTransaction2");
        db::UpdateStatement update(connection, transaction, "Form1.pFIBQuery13");
        db::Cursor rows(connection, transaction, "Form1.ds");
        update.SetText("UPDATE fb_key SET acky = 'x'");
        update.Execute();  // committed; the statement stays prepared
        rows.SetQuery(
            "EXECUTE BLOCK RETURNS (n INTEGER) AS BEGIN UPDATE fb_key SET id = 1; n = 1; SUSPEND; "
            "END");
        rows.Open();
        EXPECT_EQ(OtherStatements(Check()), "2");
        // The commit of the update ended the transaction and opening the cursor started it again,
        // so one is active while two statements are prepared.
        EXPECT_EQ(OtherTransactions(Check()), "1");
    }
    EXPECT_EQ(OtherStatements(Check()), "0");
    EXPECT_EQ(OtherTransactions(Check()), "0");
    EXPECT_EQ(OtherAttachments(Check()), "1");
    // The two changes end differently: acky was committed by Execute and stays, while the id
    // written by the selection was pending and is rolled back with the transaction.
    EXPECT_EQ(Check().Query("SELECT id, acky FROM fb_key"),
              (std::vector<test_support::Row>{{std::nullopt, "x"}}));
}

// After Close the objects hold nothing on the server: destroying them afterwards reaches nothing,
// and a new Open starts them afresh.
TEST_F(DbExit, ObjectsOutlivingCloseStartAfreshOnTheNextOpen) {
    test_support::DatabaseObjects objects;
    objects.Open(Name());
    objects.rows.SetQuery("SELECT uid FROM fb_key");
    objects.rows.Open();
    objects.rows.Close();
    objects.connection.Close();
    EXPECT_EQ(OtherAttachments(Check()), "0");

    // The row is added while the objects are detached, so the 7 read below must come from a new
    // execution and not from anything kept from before Close.
    Check().Execute("INSERT INTO fb_key (uid) VALUES (7)");
    objects.Open(Name());
    // The select text survives Close, although the statement prepared from it does not, so no
    // SetQuery is needed. The counts of one show that nothing from the first connection is left
    // beside the new handles.
    objects.rows.Open();
    EXPECT_EQ(objects.rows.Column(0).AsInteger(), 7);
    EXPECT_EQ(OtherStatements(Check()), "1");
    EXPECT_EQ(OtherTransactions(Check()), "1");
}

}  // namespace
