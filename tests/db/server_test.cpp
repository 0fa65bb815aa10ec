// The database layer against the local Firebird server: what needs a password check, a second
// party holding locks, or a network connection that can be lost.
#include <gtest/gtest.h>

#include <algorithm>

#include "layer_fixture.h"
#include "support/loopback_relay.h"

namespace {

using db_test::ErrorOf;
using db_test::kNotOpen;
using db_test::OtherAttachments;

// compare limits the count to the text's length, so a text shorter than the start is simply
// unequal.
bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// GoogleTest builds a new fixture for each test, so every test has its own folder, database file
// and checking attachment.
class DbServer : public test_support::ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be looked for here before the server's details are used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        test_support::CreateKeyDatabase(file_);
        remote_ = server().DatabaseName(file_);
    }

    // The test database through `relay`, whose Cut loses the connection.
    void OpenThrough(const test_support::LoopbackRelay& relay,
                     test_support::DatabaseObjects& objects) {
        // The name has the form host/port:path with the relay's port in place of the server's.
        // Tests declare the relay before the objects, so the objects are destroyed first.
        objects.Open(server().host + "/" + std::to_string(relay.port()) + ":" + file_.string(),
                     server().password);
    }

    // The attachment is made on first use and then kept, so a change held through it can later be
    // undone by a Rollback on the same attachment. It needs remote_, which SetUp fills.
    test_support::Connection& Check() {
        if (!check_) {
            check_ = std::make_unique<test_support::Connection>(remote_, server().password);
        }
        return *check_;
    }

    // Order matters: file_ is built from dir_, and check_, declared last, is destroyed first,
    // before the folder object.
    test_support::TempDir dir_;
    std::filesystem::path file_ = dir_ / "CBASE.FDB";
    std::string remote_;
    std::unique_ptr<test_support::Connection> check_;
};

TEST_F(DbServer, WrongOrEmptyPasswordIsRefused) {
    for (const std::string password : {"wrong", ""}) {
        test_support::DatabaseObjects objects;
        const db::Error error = ErrorOf([&] { objects.Open(remote_, password); });
        EXPECT_TRUE(StartsWith(error.what(), "Form1.pFIBDatabase12:\r\n")) << error.what();
        EXPECT_EQ(db_test::EngineCode(error), 335544472) << error.what();  // login refused
        EXPECT_FALSE(objects.connection.IsOpen());
    }
}

TEST_F(DbServer, PasswordIsSentWithoutItsTrailingBlanks) {
    test_support::DatabaseObjects objects;
    objects.Open(remote_, server().password + "  \t ");
    EXPECT_TRUE(objects.connection.IsOpen());
}

TEST_F(DbServer, LockedRowFailsAtOnceAndTheWriteTransactionStaysActive) {
    Check().Execute("INSERT INTO fb_key (uid, inhex) VALUES (1, 'AB')");
    // The update stays uncommitted, so its row lock lasts until the Rollback near the end of the
    // test.
    Check().ExecuteHeld("UPDATE fb_key SET acky = 'held'");
    {
        // The inner scope ends the layer's objects while the lock is still held, so the count
        // after it shows what their destruction leaves behind.
        test_support::DatabaseObjects objects;
        objects.Open(remote_, server().password);
        db::UpdateStatement& update = objects.update;
        update.SetText("UPDATE FB_KEY SET id=:id,cid=:cid WHERE inhex=:inhex");
        update.Parameter("id").SetAsInt64(171);
        update.Parameter("cid").SetAsInt64(786466);
        update.Parameter("inhex").SetAsString("AB");
        const db::Error error = ErrorOf([&] { update.Execute(); });
        EXPECT_TRUE(StartsWith(error.what(), "Form1.pFIBQuery13:\r\n")) << error.what();
        EXPECT_EQ(error.sql_code(), -913) << error.what();
        const std::vector<std::intptr_t> codes = db_test::PartsOf(error).codes;
        EXPECT_EQ(codes.front(), isc_deadlock);
        // The conflict code is looked for at any place in the vector; only the leading deadlock
        // code has a fixed position.
        EXPECT_NE(std::find(codes.begin(), codes.end(), isc_update_conflict), codes.end());
        EXPECT_TRUE(objects.write_transaction.Active());
        EXPECT_TRUE(objects.connection.IsOpen());
    }
    // The layer's exit rolled its transaction back and detached.
    EXPECT_EQ(OtherAttachments(Check()), "0");
    Check().Rollback();
    // The null id shows that the layer's refused update left nothing, the null acky that the held
    // change was undone.
    EXPECT_EQ(Check().Query("SELECT id, acky FROM fb_key"),
              (std::vector<test_support::Row>{{std::nullopt, std::nullopt}}));
}

TEST_F(DbServer, ExecutionAfterALockConflictCommitsInTheSameTransaction) {
    Check().Execute("INSERT INTO fb_key (uid, inhex) VALUES (1, 'AB')");
    Check().ExecuteHeld("UPDATE fb_key SET acky = 'held'");
    test_support::DatabaseObjects objects;
    objects.Open(remote_, server().password);
    db::UpdateStatement& update = objects.update;
    update.SetText("UPDATE fb_key SET id=:id");
    update.Parameter("id").SetAsInt64(5);
    EXPECT_THROW(update.Execute(), db::Error);
    Check().Rollback();
    // The rollback has released the lock, so the same statement runs again with its parameter
    // still 5.
    update.Execute();
    EXPECT_FALSE(objects.write_transaction.Active());
    EXPECT_EQ(Check().Scalar("SELECT id FROM fb_key"), "5");
}

TEST_F(DbServer, LostConnectionMarksTheConnectionClosed) {
    // The result must be larger than what the client fetches ahead, or the walk below could finish
    // without asking the server again.
    Check().Execute(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 5000) DO BEGIN "
        "INSERT INTO fb_key (uid, inhex, acky) VALUES (:i, 'ABCDEF0123456789', '123-456'); "
        "i = i + 1; END END");
    test_support::LoopbackRelay relay(server().host, server().port);
    test_support::DatabaseObjects walker;
    OpenThrough(relay, walker);

    // Started so that the loss has an active write transaction to clear; otherwise the check on it
    // below would prove nothing.
    walker.write_transaction.Start();
    walker.rows.SetQuery("SELECT inhex,acky FROM fb_key WHERE id is null");
    walker.rows.Open();
    walker.rows.Next();
    relay.Cut();
    // Rows the client library already holds still come; the next fetch from the server fails.
    const db::Error error = ErrorOf([&] {
        // The bound ends the walk even if no error comes, and ErrorOf then reports the missing
        // error.
        for (int row = 0; row < 5000 && !walker.rows.AtEnd(); ++row) {
            walker.rows.Next();
        }
    });
    EXPECT_TRUE(StartsWith(error.what(), "Form1.ds.SelectQuery:\r\n")) << error.what();
    EXPECT_EQ(error.sql_code(), -902) << error.what();
    const std::intptr_t engine_code = db_test::EngineCode(error);
    EXPECT_TRUE(engine_code == 335544721 || engine_code == 335544726 || engine_code == 335544727)
        << engine_code;

    EXPECT_FALSE(walker.connection.IsOpen());
    EXPECT_FALSE(walker.read_transaction.Active());
    EXPECT_FALSE(walker.write_transaction.Active());
    // Once the loss is known, further calls fail with the layer's own text and not with another
    // server error.
    EXPECT_EQ(std::string(ErrorOf([&] { walker.rows.Next(); }).what()), kNotOpen);
    walker.update.SetText("UPDATE fb_key SET id=:id");
    EXPECT_EQ(std::string(ErrorOf([&] { walker.update.Execute(); }).what()), kNotOpen);
    EXPECT_EQ(std::string(ErrorOf([&] { walker.rows.Open(); }).what()), kNotOpen);
}

// After the loss the objects hold nothing on the server: opened again, the connection starts
// them afresh, and at the end they let go of what they hold on the new attachment.
TEST_F(DbServer, ObjectsOutlivingALostConnectionStartAfreshWhenItIsOpenedAgain) {
    Check().Execute("INSERT INTO fb_key (uid, inhex) VALUES (1, 'AB')");
    test_support::LoopbackRelay relay(server().host, server().port);
    {
        test_support::DatabaseObjects objects;
        OpenThrough(relay, objects);
        objects.rows.SetQuery("SELECT uid FROM fb_key");
        objects.rows.Open();
        objects.update.SetText("UPDATE fb_key SET id=:id");
        objects.update.Parameter("id").SetAsInt64(1);
        objects.update.Execute();
        objects.write_transaction.Start();
        relay.Cut();
        // The commit is the first call after the cut, so it is the one that meets the loss and
        // marks the connection closed.
        const db::Error error = ErrorOf([&] { objects.write_transaction.Commit(); });
        EXPECT_TRUE(StartsWith(error.what(), "Form1.pFIBTransaction2:\r\n")) << error.what();
        EXPECT_FALSE(objects.connection.IsOpen());

        objects.Open(remote_, server().password);
        objects.rows.Close();
        objects.rows.Open();
        EXPECT_EQ(objects.rows.Column(0).AsInteger(), 1);
        // The statement's text is not set again: it outlives the lost connection, and only the
        // value changes, from 1 to 2.
        objects.update.Parameter("id").SetAsInt64(2);
        objects.update.Execute();
        objects.write_transaction.Start();
        // The two are the read transaction behind the open rows and the write transaction just
        // started; the update's own was already committed.
        EXPECT_EQ(db_test::OtherTransactions(Check()), "2");
    }
    EXPECT_EQ(OtherAttachments(Check()), "0");
    EXPECT_EQ(Check().Scalar("SELECT id FROM fb_key"), "2");
}

TEST_F(DbServer, ExitAfterAnUnnoticedLossForgetsTheConnection) {
    test_support::LoopbackRelay relay(server().host, server().port);
    test_support::DatabaseObjects objects;
    OpenThrough(relay, objects);
    objects.rows.SetQuery("SELECT uid FROM fb_key");
    objects.rows.Open();
    relay.Cut();
    // No call has met the loss yet, so Close is the first to do so. It must not throw, and must
    // still leave the connection and the read transaction inactive.
    objects.connection.Close();
    EXPECT_FALSE(objects.connection.IsOpen());
    EXPECT_FALSE(objects.read_transaction.Active());
}

}  // namespace
