// Real Firebird fixtures for tests: databases in temporary folders, direct checks through the
// system client library, and access to a Firebird server.
//
//   test_support::TempDir dir;
//   const auto file = dir / "CBASE.FDB";
//   test_support::CreateKeyDatabase(file);            // dialect 3, WIN1251, empty fb_key table
//   test_support::Connection check(file.string());    // plain path: embedded engine, as SYSDBA
//   check.Execute("INSERT INTO fb_key (uid, inhex, acky) VALUES (1, 'AB', '12-34')");
//   auto rows = check.Query("SELECT id, cid FROM fb_key");  // rows[r][c]: text or nullopt
//   connection.Open({test_support::kSystemClientLibrary, file.string(), "SYSDBA", ""});
//
// Server mode: derive the fixture from test_support::ServerTest. Its SetUp skips the test when
// no server is named or none answers, and fails it instead when CI or
// VORTALON_FB_SERVER_REQUIRED (set by the CTest fixture that starts the server) is set; server().DatabaseName(file) is
// "127.0.0.1/<port>:<file>" and server().password the SYSDBA password, e.g.
//   test_support::Connection check(server().DatabaseName(file), server().password);
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

namespace test_support {

// The system's Firebird client library (client, embedded engine and remote access), the file
// that loading it by its run-time name opens; found by the build.
inline constexpr const char* kSystemClientLibrary = VORTALON_SYSTEM_CLIENT_LIBRARY;

// Creates a database file through the embedded engine with the character set WIN1251 and an
// empty table fb_key (uid INTEGER, id and cid BIGINT, inhex VARCHAR(32), acky VARCHAR(64)).
// Dialect 1 has no BIGINT: there id and cid are NUMERIC(15,0). The file is left readable and
// writable by the server's user.
void CreateKeyDatabase(const std::filesystem::path& file, int dialect = 3);

using Value = std::optional<std::string>;  // text bytes or decimal digits; nullopt for null
using Row = std::vector<Value>;

// One attachment as SYSDBA with lc_ctype WIN1251, straight through the client library. A plain
// path uses the embedded engine (no password needed); "host:path" goes to a server.
class Connection {
  public:
    explicit Connection(std::string database, std::string password = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one statement in a transaction of its own and commits it.
    void Execute(std::string_view sql);
    // Runs one statement in the held transaction (started when none is held) and leaves that
    // transaction open: its row locks stay until Commit, Rollback or destruction.
    void ExecuteHeld(std::string_view sql);
    void Commit();
    void Rollback();

    // Runs a SELECT in a transaction of its own. Columns of text and integer types only.
    std::vector<Row> Query(std::string_view sql);
    // The first column of the only row a SELECT returns.
    Value Scalar(std::string_view sql);

  private:
    struct Handles;
    Handles* handles_;
};

struct Server {
    std::string host;  // address alone, e.g. 127.0.0.1
    int port = 3050;
    std::string password;  // of SYSDBA
    std::string DatabaseName(const std::filesystem::path& file) const {
        return host + "/" + std::to_string(port) + ":" + file.string();
    }
};

// The server that $VORTALON_FB_HOST names ("address" or "address/port", e.g. "127.0.0.1/3057"),
// when it answers on its port and the ISC_PASSWORD line of the owner-only file
// $VORTALON_FB_PASSWORD_FILE gives its SYSDBA password; otherwise nullopt with the reason.
// scripts/firebird-server starts such a server and prints both variables. Without them, the
// server that scripts/firebird-server started in the folder $VORTALON_FB_SERVER_STATE (as the
// tests' CTest fixture does for each build folder).
std::optional<Server> FindServer(std::string& reason);

// The server for the running test, in `server`: when none is found the test is skipped, or
// failed where a server must be there (CI, VORTALON_FB_SERVER_REQUIRED); the caller then checks
// IsSkipped() and HasFatalFailure(). For fixtures that cannot derive from ServerTest.
void RequireServer(Server& server);

// Base fixture of tests that need the server.
class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override;
    const Server& server() const { return server_; }

  private:
    Server server_;
};

}  // namespace test_support
