// The database layer against real databases opened through the embedded engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "layer_fixture.h"

namespace {

using db_test::ErrorOf;
using db_test::KeyDatabase;
using db_test::kNotOpen;
using db_test::OtherAttachments;
using db_test::OtherStatements;
using test_support::ConnectComponents;

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// --- connection ---

TEST(DbLibrary, ThatCannotBeLoadedFailsTheConnectWithItsName) {
    test_support::TempDir dir;
    std::ofstream(dir / "fbclient.dll") << "MZ but not a library\n";
    const std::string names[] = {
        (dir / "missing" / "fbclient.dll").string(), (dir / "fbclient.dll").string(),
        "/lib/x86_64-linux-gnu/libz.so.1",  // a library without the client's entry points
    };
    for (const std::string& name : names) {
        db::Components components("Form1");
        components.pFIBDatabase12.SetLibraryName(name);
        components.pFIBDatabase12.SetDBName((dir / "CBASE.FDB").string());
        const db::Error error = ErrorOf([&] { components.pFIBDatabase12.SetConnected(true); });
        EXPECT_EQ(std::string(error.what()), "Can't load library " + name + " ");
        EXPECT_FALSE(components.pFIBDatabase12.Connected());
    }
}

class DbConnection : public KeyDatabase {};

TEST_F(DbConnection, ConnectsOnceInDialectThree) {
    db::Components components("Form1");
    ConnectComponents(components, Name());
    EXPECT_TRUE(components.pFIBDatabase12.Connected());
    EXPECT_EQ(components.pFIBDatabase12.SQLDialect(), 3);
    components.pFIBDatabase12.SetConnected(true);
    EXPECT_EQ(OtherAttachments(Check()), "1");
}

TEST_F(DbConnection, FailedConnectLeavesItClosedAndCanBeRepeated) {
    db::Components components("Form1");
    const std::string missing = (dir_ / "OTHER.FDB").string();
    const db::Error error = ErrorOf([&] { ConnectComponents(components, missing); });
    EXPECT_TRUE(StartsWith(error.what(), "Form1.pFIBDatabase12:\r\n")) << error.what();
    EXPECT_EQ(error.engine_code(), 335544344);  // I/O error
    EXPECT_FALSE(components.pFIBDatabase12.Connected());

    test_support::CreateKeyDatabase(missing);
    components.pFIBDatabase12.SetConnected(true);
    EXPECT_TRUE(components.pFIBDatabase12.Connected());
}

// The embedded engine would follow such a name's links until its stack overflows.
TEST_F(DbConnection, ANameWhoseLinksLoopFailsTheConnectWithoutReachingTheEngine) {
    std::filesystem::create_symlink(dir_ / "LOOP.FDB", dir_ / "LOOP.FDB");
    db::Components components("Form1");
    const std::string loop = (dir_ / "LOOP.FDB").string();
    const db::Error error = ErrorOf([&] { ConnectComponents(components, loop); });
    EXPECT_EQ(std::string(error.what()),
              "Form1.pFIBDatabase12: Cannot resolve the database file name " + loop);
    EXPECT_FALSE(components.pFIBDatabase12.Connected());
}

TEST_F(DbConnection, OperationsOnAClosedConnectionAreRefused) {
    db::Components components("Form1");
    components.ds.SetSelectSQL("SELECT uid FROM fb_key");
    components.pFIBQuery13.SetSQL("UPDATE fb_key SET id = 1");
    EXPECT_EQ(std::string(ErrorOf([&] { components.ds.Open(); }).what()), kNotOpen);
    EXPECT_EQ(std::string(ErrorOf([&] { components.pFIBQuery13.ExecQuery(); }).what()), kNotOpen);
    EXPECT_EQ(std::string(ErrorOf([&] { components.pFIBTransaction2.StartTransaction(); }).what()),
              kNotOpen);
    EXPECT_FALSE(components.pFIBTransaction2.Active());
}

TEST(DbNames, FollowTheOwner) {
    db::Components owned("Form1");
    EXPECT_EQ(owned.pFIBDatabase12.Name(), "Form1.pFIBDatabase12");
    EXPECT_EQ(owned.pFIBTransaction2.Name(), "Form1.pFIBTransaction2");
    db::Components unowned("");
    EXPECT_EQ(unowned.pFIBQuery13.Name(), "pFIBQuery13");
    EXPECT_EQ(unowned.pFibErrorHandler1.Name(), "pFibErrorHandler1");
}

class DbDialectOne : public KeyDatabase {
  protected:
    DbDialectOne() : KeyDatabase(1) {}
};

TEST_F(DbDialectOne, DatabaseIsUsedInItsOwnDialect) {
    Check().Execute("INSERT INTO fb_key (uid, inhex) VALUES (1, 'AB')");
    db::Components components("Form1");
    ConnectComponents(components, Name());
    EXPECT_EQ(components.pFIBDatabase12.SQLDialect(), 1);

    // Double quotes delimit a string only in dialect 1.
    components.ds.SetSelectSQL("SELECT count(uid) FROM fb_key WHERE inhex = \"AB\"");
    components.ds.Open();
    EXPECT_EQ(components.ds.Fields(0).AsInteger(), 1);
    components.ds.Close();

    components.pFIBQuery13.SetSQL("UPDATE FB_KEY SET id=:id WHERE inhex=:inhex");
    components.pFIBQuery13.ParamByName("id").SetAsInt64(123456789012345);
    components.pFIBQuery13.ParamByName("inhex").SetAsString("AB");
    components.pFIBQuery13.ExecQuery();
    EXPECT_EQ(Check().Scalar("SELECT id FROM fb_key"), "123456789012345");
}

// --- reading cursor ---

class DbCursor : public KeyDatabase {
  protected:
    DbCursor() { ConnectComponents(components_, Name()); }
    db::Components components_{"Form1"};
    db::DataSet& ds_ = components_.ds;
};

TEST_F(DbCursor, EmptyResultIsAtItsEndAtOnce) {
    ds_.SetSelectSQL("SELECT inhex,acky FROM fb_key WHERE id is null");
    ds_.Open();
    EXPECT_TRUE(ds_.Eof());
    EXPECT_EQ(ds_.FieldCount(), 2);
    EXPECT_EQ(ds_.Fields(0).AsString(), "");
    EXPECT_TRUE(ds_.Fields(1).IsNull());
}

TEST_F(DbCursor, WalksTheRowsAndKeepsTheLastOneCurrent) {
    Check().Execute("INSERT INTO fb_key (uid, inhex) VALUES (1, 'A1')");
    Check().Execute("INSERT INTO fb_key (uid, inhex) VALUES (2, 'B2')");
    Check().Execute("INSERT INTO fb_key (uid, inhex) VALUES (3, 'C3')");
    ds_.SetSelectSQL("SELECT inhex, uid FROM fb_key ORDER BY uid");
    ds_.Open();
    std::vector<std::string> seen;
    while (!ds_.Eof()) {
        seen.push_back(ds_.Fields(0).AsString() + "/" + ds_.Fields(1).AsString());
        ds_.Next();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A1/1", "B2/2", "C3/3"}));
    EXPECT_EQ(ds_.Fields(0).AsString(), "C3");
    ds_.Next();
    EXPECT_TRUE(ds_.Eof());
    EXPECT_EQ(ds_.Fields(1).AsInteger(), 3);

    // Reopened without a new text, it starts again from the first row.
    ds_.Close();
    ds_.Open();
    EXPECT_EQ(ds_.Fields(0).AsString(), "A1");
}

TEST_F(DbCursor, ColumnsReadAsTextAndAsIntegers) {
    Check().Execute(
        "CREATE TABLE kinds (n INTEGER, c CHAR(8), v VARCHAR(8), o CHAR(4) CHARACTER SET OCTETS, "
        "b BIGINT)");
    Check().Execute("INSERT INTO kinds VALUES (1, 'ab', 'ab   ', x'41420043', 5000000000)");
    Check().Execute("INSERT INTO kinds VALUES (2, '   ', '  ', NULL, -5000000000)");
    Check().Execute("INSERT INTO kinds VALUES (3, NULL, ' x ', x'00414243', NULL)");
    ds_.SetSelectSQL("SELECT c, v, o, b, n FROM kinds ORDER BY n");
    ds_.Open();
    struct Row {
        std::string c, v, o, b, n;
        std::int32_t b_int, n_int;
    };
    const Row expected[] = {
        {"ab", "ab", "AB", "5000000000", "1", 705032704, 1},
        {"", "", "", "-5000000000", "2", -705032704, 2},
        {"", " x", "", "", "3", 0, 3},
    };
    for (const Row& row : expected) {
        ASSERT_FALSE(ds_.Eof());
        EXPECT_EQ(ds_.Fields(0).AsString(), row.c);
        EXPECT_EQ(ds_.Fields(1).AsString(), row.v);
        EXPECT_EQ(ds_.Fields(2).AsString(), row.o);
        EXPECT_EQ(ds_.Fields(3).AsString(), row.b);
        EXPECT_EQ(ds_.Fields(4).AsString(), row.n);
        EXPECT_EQ(ds_.Fields(3).AsInteger(), row.b_int);
        EXPECT_EQ(ds_.Fields(4).AsInteger(), row.n_int);
        ds_.Next();
    }
    EXPECT_TRUE(ds_.Eof());
    EXPECT_THROW(ds_.Fields(5), db::Error);
}

TEST_F(DbCursor, OtherColumnsAreRefusedRatherThanMisread) {
    ds_.SetSelectSQL(
        "SELECT CAST(1.25 AS NUMERIC(9,2)), CAST(2.5 AS DOUBLE PRECISION), CAST(3 AS SMALLINT), "
        "'4' FROM rdb$database");
    ds_.Open();
    for (int column = 0; column < 3; ++column) {
        const std::string name = "Form1.ds: column " + std::to_string(column);
        EXPECT_EQ(std::string(ErrorOf([&] { ds_.Fields(column).AsString(); }).what()),
                  name + " cannot be read as text");
        EXPECT_EQ(std::string(ErrorOf([&] { ds_.Fields(column).AsInteger(); }).what()),
                  name + " cannot be read as an integer");
    }
    EXPECT_EQ(std::string(ErrorOf([&] { ds_.Fields(3).AsInteger(); }).what()),
              "Form1.ds: column 3 cannot be read as an integer");
}

TEST_F(DbCursor, SelectTextChangesOnlyWhileClosedAndReleasesTheStatement) {
    ds_.SetSelectSQL("SELECT uid FROM fb_key");
    ds_.Open();
    EXPECT_EQ(OtherStatements(Check()), "1");
    EXPECT_THROW(ds_.SetSelectSQL("SELECT id FROM fb_key"), db::Error);
    ds_.Close();
    EXPECT_EQ(OtherStatements(Check()), "1");  // closing keeps it prepared
    ds_.SetSelectSQL("SELECT id FROM fb_key");
    EXPECT_EQ(OtherStatements(Check()), "0");
    ds_.Open();
    EXPECT_TRUE(ds_.Eof());
}

TEST_F(DbCursor, ReadTransactionStaysActiveAndIsRolledBackAtExit) {
    Check().Execute("INSERT INTO fb_key (uid, inhex) VALUES (1, 'AB')");
    {
        db::Components components("Form1");
        ConnectComponents(components, Name());
        // A selection that writes, so that a commit at exit would show.
        components.ds.SetSelectSQL(
            "EXECUTE BLOCK RETURNS (n INTEGER) AS BEGIN "
            "UPDATE fb_key SET id = 7; n = ROW_COUNT; SUSPEND; END");
        components.ds.Open();
        EXPECT_EQ(components.ds.Fields(0).AsInteger(), 1);
        components.ds.Close();
        EXPECT_TRUE(components.pFIBTransaction1.Active());
    }
    EXPECT_EQ(Check().Scalar("SELECT id FROM fb_key"), std::nullopt);
    EXPECT_EQ(OtherAttachments(Check()), "1");  // the fixture's own Cursor connection
}

// --- update statement ---

class DbStatement : public KeyDatabase {
  protected:
    DbStatement() { ConnectComponents(components_, Name()); }
    db::Components components_{"Form1"};
    db::Query& query_ = components_.pFIBQuery13;
};

TEST_F(DbStatement, EveryExecutionIsCommittedAtOnce) {
    Check().Execute("INSERT INTO fb_key (uid, inhex, acky) VALUES (1, 'AB', '1-2')");
    Check().Execute("INSERT INTO fb_key (uid, inhex, acky) VALUES (2, 'CD', '3-4')");
    query_.ClearSQL();
    query_.SetSQL("UPDATE FB_KEY SET id=:id,cid=:cid WHERE inhex=:inhex");
    query_.ParamByName("ID").SetAsInt64(-9223372036854775807 - 1);
    query_.ParamByName("cid").SetAsInt64(9223372036854775807);
    query_.ParamByName("Inhex").SetAsString("AB");
    query_.ExecQuery();
    query_.Close();
    EXPECT_FALSE(components_.pFIBTransaction2.Active());
    EXPECT_EQ(Check().Query("SELECT id, cid FROM fb_key ORDER BY uid"),
              (std::vector<test_support::Row>{{"-9223372036854775808", "9223372036854775807"},
                                              {std::nullopt, std::nullopt}}));
}

TEST_F(DbStatement, NameUsedTwiceTakesOneValue) {
    Check().Execute("INSERT INTO fb_key (uid) VALUES (1)");
    query_.SetSQL("UPDATE fb_key SET id=:v, cid=:V WHERE uid=:u");
    query_.ParamByName("v").SetAsInt64(42);
    query_.ParamByName("u").SetAsInt64(1);
    query_.ExecQuery();
    EXPECT_EQ(Check().Query("SELECT id, cid FROM fb_key"),
              (std::vector<test_support::Row>{{"42", "42"}}));
}

TEST_F(DbStatement, UnknownParameterIsRefusedWithItsName) {
    query_.SetSQL("UPDATE FB_KEY SET id=:id,cid=:cid WHERE inhex=:inhex");
    EXPECT_EQ(std::string(ErrorOf([&] { query_.ParamByName("acky"); }).what()),
              "Parameter \"acky\" does not exist in Form1.pFIBQuery13");
}

TEST_F(DbStatement, TextIsSentAndReadUnconverted) {
    Check().Execute("CREATE TABLE texts (n INTEGER, t VARCHAR(128))");
    std::string upper_half;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        upper_half += static_cast<char>(byte);
    }
    query_.SetSQL("INSERT INTO texts (n, t) VALUES (:n, :t)");
    query_.ParamByName("n").SetAsString("1");
    query_.ParamByName("t").SetAsString(upper_half);
    query_.ExecQuery();
    // The empty text is an empty string for a text, and null for a number.
    query_.SetSQL("INSERT INTO texts (n, t) VALUES (:n, :t)");
    query_.ParamByName("n").SetAsString("");
    query_.ParamByName("t").SetAsString("");
    query_.ExecQuery();

    EXPECT_EQ(Check().Query("SELECT n, t FROM texts ORDER BY n NULLS LAST"),
              (std::vector<test_support::Row>{{"1", upper_half}, {std::nullopt, ""}}));
    components_.ds.SetSelectSQL("SELECT t FROM texts WHERE n = 1");
    components_.ds.Open();
    EXPECT_EQ(components_.ds.Fields(0).AsString(), upper_half);
}

TEST_F(DbStatement, FailedExecutionKeepsTheTransactionForTheNextCommit) {
    Check().Execute("INSERT INTO fb_key (uid) VALUES (1)");
    query_.SetSQL("UPDATE fb_key SET uid=:u");
    query_.ParamByName("u").SetAsInt64(std::int64_t{1} << 40);  // too big for an INTEGER
    const db::Error error = ErrorOf([&] { query_.ExecQuery(); });
    EXPECT_TRUE(StartsWith(error.what(), "Form1.pFIBQuery13:\r\n")) << error.what();
    EXPECT_TRUE(components_.pFIBTransaction2.Active());

    query_.ParamByName("u").SetAsInt64(5);
    query_.ExecQuery();
    EXPECT_FALSE(components_.pFIBTransaction2.Active());
    EXPECT_EQ(Check().Scalar("SELECT uid FROM fb_key"), "5");
}

class DbCommit : public KeyDatabase {};

TEST_F(DbCommit, FailedCommitKeepsTheTransactionForTheNextExecution) {
    // The database refuses to commit a transaction that leaves an id of 13.
    Check().Execute("CREATE EXCEPTION e_commit 'Commit refused'");
    Check().Execute(
        "CREATE TRIGGER t_commit ON TRANSACTION COMMIT AS BEGIN "
        "IF (EXISTS (SELECT 1 FROM fb_key WHERE id = 13)) THEN EXCEPTION e_commit; END");
    Check().Execute("INSERT INTO fb_key (uid) VALUES (1)");
    db::Components components("Form1");
    ConnectComponents(components, Name());
    db::Query& query = components.pFIBQuery13;

    query.SetSQL("UPDATE fb_key SET id=:id, cid=:cid");
    query.ParamByName("id").SetAsInt64(13);
    query.ParamByName("cid").SetAsInt64(7);
    const db::Error error = ErrorOf([&] { query.ExecQuery(); });
    EXPECT_EQ(error.sql_code(), -836);
    EXPECT_TRUE(StartsWith(error.what(), "E_COMMIT.\r\nCommit refused.\r\n")) << error.what();
    EXPECT_TRUE(components.pFIBTransaction2.Active());

    // Its commit also commits what the refused one left: cid.
    query.SetSQL("UPDATE fb_key SET id=:id");
    query.ParamByName("id").SetAsInt64(5);
    query.ExecQuery();
    EXPECT_FALSE(components.pFIBTransaction2.Active());
    EXPECT_EQ(Check().Query("SELECT id, cid FROM fb_key"),
              (std::vector<test_support::Row>{{"5", "7"}}));
}

TEST_F(DbStatement, EveryTextChangeReleasesThePreparedStatement) {
    const std::string text = "UPDATE fb_key SET id=:id";
    query_.SetSQL(text);
    query_.ParamByName("id").SetAsInt64(1);
    query_.ExecQuery();
    EXPECT_TRUE(query_.Prepared());
    EXPECT_EQ(OtherStatements(Check()), "1");
    query_.SetSQL(text);
    EXPECT_FALSE(query_.Prepared());
    EXPECT_EQ(OtherStatements(Check()), "0");
    query_.ParamByName("id").SetAsInt64(2);
    query_.ExecQuery();
    query_.ClearSQL();
    EXPECT_EQ(OtherStatements(Check()), "0");
}

TEST_F(DbStatement, TriggerExceptionReachesTheCallerCutToItsMessage) {
    Check().Execute("CREATE EXCEPTION e_key 'Key is bad'");
    Check().Execute(
        "CREATE TRIGGER t_key FOR fb_key BEFORE UPDATE AS BEGIN "
        "IF (NEW.id = 13) THEN EXCEPTION e_key '\xCA\xEB\xFE\xF7 13. \xCD\xE5\xF2.'; END");
    Check().Execute("INSERT INTO fb_key (uid) VALUES (1)");
    query_.SetSQL("UPDATE fb_key SET id=:id");
    query_.ParamByName("id").SetAsInt64(13);
    const db::Error error = ErrorOf([&] { query_.ExecQuery(); });
    EXPECT_EQ(error.sql_code(), -836);
    // Firebird 3 names the exception and the trigger around the message; the text is UTF-8.
    EXPECT_TRUE(StartsWith(error.what(), "E_KEY.\r\nКлюч 13. Нет.\r\nAt trigger 'T_KEY'"))
        << error.what();
    EXPECT_EQ(Check().Scalar("SELECT id FROM fb_key"), std::nullopt);
}

TEST_F(DbStatement, ServerErrorsNameTheSenderThenTheSqlAndEngineMessages) {
    components_.ds.SetSelectSQL("SELECT nosuch FROM fb_key");
    const db::Error error = ErrorOf([&] { components_.ds.Open(); });
    const std::string text = error.what();
    EXPECT_EQ(error.sql_code(), -206);
    EXPECT_TRUE(StartsWith(text, "Form1.ds.SelectQuery:\r\n")) << text;
    // Every engine line ends in "." and CR LF.
    EXPECT_NE(text.find(".Dynamic SQL Error.\r\nSQL error code = -206.\r\nColumn unknown.\r\n"
                        "NOSUCH.\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.size() - 3), ".\r\n");
    EXPECT_FALSE(components_.ds.Active());

    // The error keeps the whole status vector with its texts, whatever the client library does
    // afterwards.
    components_.ds.SetSelectSQL("SELECT other FROM fb_key");
    EXPECT_THROW(components_.ds.Open(), db::Error);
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
    db::Components components("Form1");
    ConnectComponents(components, Name());
    components.ds.SetSelectSQL(
        "EXECUTE BLOCK RETURNS (n INTEGER) AS BEGIN UPDATE fb_key SET id = 1; n = 1; SUSPEND; END");
    components.ds.Open();
    components.pFIBTransaction2.StartTransaction();
    EXPECT_EQ(OtherAttachments(Check()), "1");
    EXPECT_EQ(OtherStatements(Check()), "1");

    components.pFIBDatabase12.SetConnected(false);
    EXPECT_FALSE(components.pFIBDatabase12.Connected());
    EXPECT_FALSE(components.pFIBTransaction1.Active());
    EXPECT_FALSE(components.pFIBTransaction2.Active());
    EXPECT_EQ(OtherAttachments(Check()), "0");
    EXPECT_EQ(Check().Scalar("SELECT id FROM fb_key"), std::nullopt);
    components.pFIBDatabase12.SetConnected(false);
    EXPECT_EQ(std::string(ErrorOf([&] { components.ds.Next(); }).what()), kNotOpen);
}

}  // namespace
