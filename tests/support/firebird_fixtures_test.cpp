// Checks of the fixtures themselves: the other tests rely on what they create.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/firebird_fixtures.h"

namespace {

using test_support::Connection;
using test_support::CreateKeyDatabase;
using test_support::Row;
using test_support::TempDir;

TEST(SupportTempDir, IsEnterableByOthersAndRemovedWithItsContents) {
    std::filesystem::path kept;
    {
        TempDir dir;
        kept = dir.path();
        struct stat info {};
        ASSERT_EQ(::stat(kept.c_str(), &info), 0);
        // The mask drops the file type bits that st_mode carries beside the permissions. 0755 lets
        // other users enter and list the folder but not create files in it.
        EXPECT_EQ(info.st_mode & 0777, 0755u);
        // The folder is not empty when it goes, so a plain non-recursive remove would fail here.
        std::filesystem::create_directory(dir / "inner");
    }
    // Checked outside the block because the destructor of dir runs at its closing brace; only the
    // copied path is left by then.
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(SupportCreateKeyDatabase, MakesDialectThreeWin1251KeyTable) {
    TempDir dir;
    CreateKeyDatabase(dir / "keys.fdb");
    Connection check((dir / "keys.fdb").string());
    EXPECT_EQ(check.Scalar("SELECT MON$SQL_DIALECT FROM MON$DATABASE"), "3");
    EXPECT_EQ(check.Scalar("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"), "WIN1251");
    // id and cid take the lowest and the highest 64-bit value, so a narrower conversion on the way
    // in or out would show. \xC0\xFF are two WIN1251 letters as raw bytes and are not valid UTF-8:
    // they come back unchanged only if nothing converts the text.
    check.Execute(
        "INSERT INTO fb_key (uid, id, cid, inhex, acky) "
        "VALUES (7, -9223372036854775808, 9223372036854775807, 'AB', '\xC0\xFF-1')");
    // Columns the INSERT does not name become null as well, so this row is null in all five.
    check.Execute("INSERT INTO fb_key (uid) VALUES (NULL)");
    const std::vector<Row> rows = check.Query("SELECT uid, id, cid, inhex, acky FROM fb_key");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0],
              (Row{"7", "-9223372036854775808", "9223372036854775807", "AB", "\xC0\xFF-1"}));
    EXPECT_EQ(rows[1], (Row{std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
}

TEST(SupportCreateKeyDatabase, MakesDialectOneDatabaseWithoutBigint) {
    TempDir dir;
    CreateKeyDatabase(dir / "old.fdb", 1);
    Connection check((dir / "old.fdb").string());
    EXPECT_EQ(check.Scalar("SELECT MON$SQL_DIALECT FROM MON$DATABASE"), "1");
    // Fifteen digits fill NUMERIC(15,0) completely; the text must come back with no digit lost and
    // no fraction or exponent.
    check.Execute("INSERT INTO fb_key (uid, id) VALUES (1, 123456789012345)");
    EXPECT_EQ(check.Scalar("SELECT id FROM fb_key"), "123456789012345");
}

TEST(SupportConnection, HeldTransactionKeepsItsRowLock) {
    TempDir dir;
    CreateKeyDatabase(dir / "keys.fdb");
    Connection first((dir / "keys.fdb").string());
    first.Execute("INSERT INTO fb_key (uid, inhex) VALUES (1, 'AB')");
    // Left uncommitted, so first still holds the row lock when second tries the same row.
    first.ExecuteHeld("UPDATE fb_key SET id = 1");
    Connection second((dir / "keys.fdb").string());
    // The conflict has to raise an error at once. If second waited for the lock, this thread would
    // never reach the Rollback that frees it.
    EXPECT_THROW(second.Execute("UPDATE fb_key SET id = 2"), std::runtime_error);
    first.Rollback();
    second.Execute("UPDATE fb_key SET id = 2");
    // Query and Scalar use a transaction of their own, so first sees what second has just
    // committed, and its own id = 1 is gone.
    EXPECT_EQ(first.Scalar("SELECT id FROM fb_key"), "2");
}

// Sets an environment variable for one scope and puts back what was there.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer be valid after the variable changes.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        ::setenv(name, value, 1);
    }
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests here pass literals.
    const char* name_;
    // Empty when the variable was not set at all, which the destructor restores with unsetenv; a
    // variable set to "" is put back as "".
    std::optional<std::string> old_;
};

TEST(SupportFindServer, RefusesAHostWithoutAnAddressOrWithABadPort) {
    // Set for the whole test, yet the reason expected below is about the form of the host, not
    // about this missing file.
    const ScopedVariable file("VORTALON_FB_PASSWORD_FILE", "/nonexistent/SYSDBA.password");
    // In turn: no port, no digits, digits with a tail, no address, and the two numbers just
    // outside the valid range 1 to 65535.
    for (const char* host : {"127.0.0.1/", "127.0.0.1/x", "127.0.0.1/3057x", "/3057", "127.0.0.1/0",
                             "127.0.0.1/65536"}) {
        const ScopedVariable named("VORTALON_FB_HOST", host);
        std::string reason;
        EXPECT_FALSE(test_support::FindServer(reason)) << host;
        EXPECT_NE(reason.find("\"address/port\""), std::string::npos) << reason;
    }
}

class SupportServer : public test_support::ServerTest {};

TEST_F(SupportServer, ServerOpensDatabasesCreatedByTheEmbeddedEngine) {
    TempDir dir;
    CreateKeyDatabase(dir / "keys.fdb");
    {
        // The block ends the server's attachment before the embedded engine opens the same file
        // below.
        Connection remote(server().DatabaseName(dir / "keys.fdb"), server().password);
        remote.Execute("INSERT INTO fb_key (uid) VALUES (5)");
        EXPECT_EQ(remote.Scalar("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"),
                  "TCPv4");
    }
    Connection local((dir / "keys.fdb").string());
    EXPECT_EQ(local.Scalar("SELECT uid FROM fb_key"), "5");
}

}  // namespace
