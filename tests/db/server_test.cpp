// The database layer against the local Firebird server: what needs a password check, a second
// party holding locks, or a network connection that can be lost.
#include <gtest/gtest.h>

#include <algorithm>

#include "layer_fixture.h"
#include "loopback_relay.h"

namespace {

using db_test::ErrorOf;
using db_test::kNotOpen;
using db_test::OtherAttachments;
using test_support::ConnectComponents;

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

class DbServer : public test_support::ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        test_support::CreateKeyDatabase(file_);
        remote_ = server().DatabaseName(file_);
    }

    test_support::Connection& Check() {
        if (!check_) {
            check_ = std::make_unique<test_support::Connection>(remote_, server().password);
        }
        return *check_;
    }

    test_support::TempDir dir_;
    std::filesystem::path file_ = dir_ / "CBASE.FDB";
    std::string remote_;
    std::unique_ptr<test_support::Connection> check_;
};

TEST_F(DbServer, WrongOrEmptyPasswordIsRefused) {
    for (const std::string password : {"wrong", ""}) {
        db::Components components("Form1");
        const db::Error error = ErrorOf([&] { ConnectComponents(components, remote_, password); });
        EXPECT_TRUE(StartsWith(error.what(), "Form1.pFIBDatabase12:\r\n")) << error.what();
        EXPECT_EQ(error.engine_code(), 335544472) << error.what();  // login refused
        EXPECT_FALSE(components.pFIBDatabase12.Connected());
    }
}

TEST_F(DbServer, PasswordIsSentWithoutItsTrailingBlanks) {
    db::Components components("Form1");
    ConnectComponents(components, remote_, server().password + "  \t ");
    EXPECT_TRUE(components.pFIBDatabase12.Connected());
}

TEST_F(DbServer, LockedRowFailsAtOnceAndTheWriteTransactionStaysActive) {
    Check().Execute("INSERT INTO fb_key (uid, inhex) VALUES (1, 'AB')");
    Check().ExecuteHeld("UPDATE fb_key SET acky = 'held'");
    {
        db::Components components("Form1");
        ConnectComponents(components, remote_, server().password);
        db::Query& query = components.pFIBQuery13;
        query.SetSQL("UPDATE FB_KEY SET id=:id,cid=:cid WHERE inhex=:inhex");
        query.ParamByName("id").SetAsInt64(171);
        query.ParamByName("cid").SetAsInt64(786466);
        query.ParamByName("inhex").SetAsString("AB");
        const db::Error error = ErrorOf([&] { query.ExecQuery(); });
        EXPECT_TRUE(StartsWith(error.what(), "Form1.pFIBQuery13:\r\n")) << error.what();
        EXPECT_EQ(error.sql_code(), -913) << error.what();
        const std::vector<std::intptr_t> codes = db_test::PartsOf(error).codes;
        EXPECT_EQ(codes.front(), isc_deadlock);
        EXPECT_NE(std::find(codes.begin(), codes.end(), isc_update_conflict), codes.end());
        EXPECT_TRUE(components.pFIBTransaction2.Active());
        EXPECT_TRUE(components.pFIBDatabase12.Connected());
    }
    // The layer's exit rolled its transaction back and detached.
    EXPECT_EQ(OtherAttachments(Check()), "0");
    Check().Rollback();
    EXPECT_EQ(Check().Query("SELECT id, acky FROM fb_key"),
              (std::vector<test_support::Row>{{std::nullopt, std::nullopt}}));
}

TEST_F(DbServer, ExecutionAfterALockConflictCommitsInTheSameTransaction) {
    Check().Execute("INSERT INTO fb_key (uid, inhex) VALUES (1, 'AB')");
    Check().ExecuteHeld("UPDATE fb_key SET acky = 'held'");
    db::Components components("Form1");
    ConnectComponents(components, remote_, server().password);
    db::Query& query = components.pFIBQuery13;
    query.SetSQL("UPDATE fb_key SET id=:id");
    query.ParamByName("id").SetAsInt64(5);
    EXPECT_THROW(query.ExecQuery(), db::Error);
    Check().Rollback();
    query.ExecQuery();
    EXPECT_FALSE(components.pFIBTransaction2.Active());
    EXPECT_EQ(Check().Scalar("SELECT id FROM fb_key"), "5");
}

TEST_F(DbServer, LostConnectionMarksTheConnectionClosed) {
    Check().Execute(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 5000) DO BEGIN "
        "INSERT INTO fb_key (uid, inhex, acky) VALUES (:i, 'ABCDEF0123456789', '123-456'); "
        "i = i + 1; END END");
    db_test::LoopbackRelay relay(server().host, server().port);
    db::Components walker("Form1");
    ConnectComponents(walker,
                      server().host + "/" + std::to_string(relay.port()) + ":" + file_.string(),
                      server().password);

    walker.pFIBTransaction2.StartTransaction();
    walker.ds.SetSelectSQL("SELECT inhex,acky FROM fb_key WHERE id is null");
    walker.ds.Open();
    walker.ds.Next();
    relay.Cut();
    // Rows the client library already holds still come; the next fetch from the server fails.
    const db::Error error = ErrorOf([&] {
        for (int row = 0; row < 5000 && !walker.ds.Eof(); ++row) {
            walker.ds.Next();
        }
    });
    EXPECT_TRUE(StartsWith(error.what(), "Form1.ds.SelectQuery:\r\n")) << error.what();
    EXPECT_EQ(error.sql_code(), -902) << error.what();
    EXPECT_TRUE(error.engine_code() == 335544721 || error.engine_code() == 335544726 ||
                error.engine_code() == 335544727)
        << error.engine_code();

    EXPECT_FALSE(walker.pFIBDatabase12.Connected());
    EXPECT_FALSE(walker.pFIBTransaction1.Active());
    EXPECT_FALSE(walker.pFIBTransaction2.Active());
    EXPECT_EQ(std::string(ErrorOf([&] { walker.ds.Next(); }).what()), kNotOpen);
    walker.pFIBQuery13.SetSQL("UPDATE fb_key SET id=:id");
    EXPECT_EQ(std::string(ErrorOf([&] { walker.pFIBQuery13.ExecQuery(); }).what()), kNotOpen);
    EXPECT_EQ(std::string(ErrorOf([&] { walker.ds.Open(); }).what()), kNotOpen);
}

TEST_F(DbServer, ExitAfterAnUnnoticedLossForgetsTheConnection) {
    db_test::LoopbackRelay relay(server().host, server().port);
    db::Components components("Form1");
    ConnectComponents(components,
                      server().host + "/" + std::to_string(relay.port()) + ":" + file_.string(),
                      server().password);
    components.ds.SetSelectSQL("SELECT uid FROM fb_key");
    components.ds.Open();
    relay.Cut();
    components.pFIBDatabase12.SetConnected(false);
    EXPECT_FALSE(components.pFIBDatabase12.Connected());
    EXPECT_FALSE(components.pFIBTransaction1.Active());
}

}  // namespace
