/*
 * Gives database tests a small Firebird client of their own, built directly on the C API, plus the
 * means to create a key database and to find a running server. Connection attaches once and keeps
 * one optional held transaction. Execute and Query each run in a transaction of their own and
 * commit it, so they neither join nor see the uncommitted work of ExecuteHeld. Failed API calls
 * become exceptions through Check, except during cleanup. Finding a server goes from environment
 * variables to host, port and password, and RequireServer turns a missing server into a skipped or
 * a failed test.
 */
#include "support/firebird_fixtures.h"

#include <ibase.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace test_support {
namespace {

constexpr unsigned short kMaxDialect = 3;

// Each fb_interpret call writes one message and moves the cursor on to the next; it returns 0 when
// the vector is used up, which ends the loop.
std::string StatusText(const ISC_STATUS* status) {
    std::string text;
    std::array<char, 1024> line{};
    const ISC_STATUS* cursor = status;
    while (fb_interpret(line.data(), static_cast<unsigned>(line.size()), &cursor) > 0) {
        text += line.data();
        text += '\n';
    }
    return text;
}

// An error is a leading 1 followed by a nonzero code. A vector that carries only warnings has 0 as
// its second element and passes.
void Check(const ISC_STATUS* status, std::string_view context) {
    if (status[0] == 1 && status[1] != 0) {
        throw std::runtime_error(std::string(context) + " failed: " + StatusText(status));
    }
}

// An SQL string literal with inner quotes doubled, so that a path such as /tmp/it's.fdb becomes
// '/tmp/it''s.fdb'.
std::string QuotedLiteral(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c;
        if (c == '\'') {
            quoted += '\'';
        }
    }
    return quoted + "'";
}

// Appends one parameter block item: code, length, value. The length takes a single byte, so a
// value must not exceed 255 bytes.
void AppendItem(std::string& block, char code, std::string_view value) {
    block += code;
    block += static_cast<char>(value.size());
    block += value;
}

// Asks the attached database for its SQL dialect. The reply holds the item code, a two-byte length
// and then the value, least significant byte first: after the code, the bytes 1, 0, 3 mean a
// length of 1 and dialect 3. A reply that starts with another code counts as dialect 1.
unsigned short AskDialect(isc_db_handle& db) {
    ISC_STATUS_ARRAY status{};
    const char items[] = {isc_info_db_sql_dialect, isc_info_end};
    std::array<char, 32> reply{};
    isc_database_info(status, &db, sizeof items, items, static_cast<short>(reply.size()),
                      reply.data());
    Check(status, "isc_database_info");
    if (reply[0] != isc_info_db_sql_dialect) {
        return 1;
    }
    const auto length = static_cast<short>(isc_vax_integer(&reply[1], 2));
    return static_cast<unsigned short>(isc_vax_integer(&reply[3], length));
}

// Output descriptor with a buffer and a null flag for every column.
class OutputArea {
  public:
    // XSQLDA ends in an array of column descriptors, so it needs more memory than its own size.
    // Blocks of max_align_t give that memory the alignment the cast in area() relies on. sqln
    // tells the API how many columns fit.
    explicit OutputArea(short columns)
        : storage_(std::make_unique<std::max_align_t[]>(BlockCount(columns))) {
        std::memset(storage_.get(), 0, BlockCount(columns) * sizeof(std::max_align_t));
        area()->version = SQLDA_VERSION1;
        area()->sqln = columns;
    }
    XSQLDA* area() { return reinterpret_cast<XSQLDA*>(storage_.get()); }

    // Must follow a describe call, which fills in sqld and each sqllen, and come before the first
    // fetch, which writes through these pointers. Both vectors get their final size before an
    // address is taken, because a later resize could move the elements.
    void Bind() {
        const auto count = static_cast<std::size_t>(area()->sqld);
        buffers_.resize(count);
        nulls_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            XSQLVAR& var = area()->sqlvar[i];
            // The two extra bytes hold the length prefix that a VARCHAR value carries in front of
            // its text; sqllen doesn't count it.
            buffers_[i].assign(static_cast<std::size_t>(var.sqllen) + 2, 0);
            var.sqldata = buffers_[i].data();
            var.sqlind = &nulls_[i];
        }
    }

    Row Values() {
        Row row;
        for (short i = 0; i < area()->sqld; ++i) {
            row.push_back(ValueOf(area()->sqlvar[i]));
        }
        return row;
    }

  private:
    // Rounds up to whole blocks, with one more when the size already divides evenly: with 16-byte
    // blocks, 100 bytes take 7 blocks, and so do 96.
    static std::size_t BlockCount(short columns) {
        const std::size_t bytes =
            sizeof(XSQLDA) + static_cast<std::size_t>(columns) * sizeof(XSQLVAR);
        return bytes / sizeof(std::max_align_t) + 1;
    }

    // Copies the bytes out, since a char buffer promises no alignment for T.
    template <typename T>
    static T Read(const char* data) {
        T value;
        std::memcpy(&value, data, sizeof value);
        return value;
    }

    // Turns one fetched column into text. The low bit of sqltype marks a nullable column, and only
    // then does a negative indicator mean NULL; the bit is masked off before the type is compared.
    // CHAR values keep their padding up to the full column length. Integers are given as stored,
    // without applying sqlscale.
    static Value ValueOf(const XSQLVAR& var) {
        if ((var.sqltype & 1) != 0 && *var.sqlind < 0) {
            return std::nullopt;
        }
        const char* data = var.sqldata;
        switch (var.sqltype & ~1) {
            case SQL_TEXT:
                return std::string(data, static_cast<std::size_t>(var.sqllen));
            case SQL_VARYING:
                return std::string(data + 2, Read<unsigned short>(data));
            case SQL_SHORT:
                return std::to_string(Read<short>(data));
            case SQL_LONG:
                return std::to_string(Read<ISC_LONG>(data));
            case SQL_INT64:
                return std::to_string(Read<ISC_INT64>(data));
            case SQL_DOUBLE: {
                std::ostringstream text;
                // 17 significant digits tell any two doubles apart. A 15-digit key such as
                // 123456789012345 prints in full, where the default of 6 digits would give
                // 1.23457e+14.
                text.precision(17);
                text << Read<double>(data);
                return text.str();
            }
            default:
                throw std::runtime_error("column type " + std::to_string(var.sqltype) +
                                         " is not supported by the test connection");
        }
    }

    std::unique_ptr<std::max_align_t[]> storage_;
    std::vector<std::vector<char>> buffers_;
    std::vector<short> nulls_;
};

}  // namespace

// The API handles behind a Connection. The API sets a handle to 0 once it is committed, rolled
// back or detached, so 0 in `held` means that no held transaction is open.
struct Connection::Handles {
    isc_db_handle db = 0;
    isc_tr_handle held = 0;
    unsigned short dialect = kMaxDialect;

    // Starts a read-committed transaction that doesn't wait: a row locked by another transaction
    // gives an error at once instead of blocking the test. Readers get the last committed version
    // of a row even while a newer one is uncommitted.
    isc_tr_handle Start() {
        static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                   isc_tpb_rec_version, isc_tpb_nowait};
        ISC_STATUS_ARRAY status{};
        isc_tr_handle tr = 0;
        isc_start_transaction(status, &tr, 1, &db, static_cast<unsigned short>(sizeof tpb), tpb);
        Check(status, "isc_start_transaction");
        return tr;
    }
    // When the commit fails, the handle stays set and this throws, so the caller can still roll
    // the transaction back.
    static void Commit(isc_tr_handle& tr) {
        ISC_STATUS_ARRAY status{};
        isc_commit_transaction(status, &tr);
        Check(status, "isc_commit_transaction");
    }
    // Ignores errors because it runs in catch blocks and in the destructor. A handle of 0 is left
    // alone, so calling it after a finished commit does nothing.
    static void Rollback(isc_tr_handle& tr) noexcept {
        ISC_STATUS_ARRAY status{};
        if (tr != 0) {
            isc_rollback_transaction(status, &tr);
        }
    }
    // The length is passed in 16 bits, so a statement must stay below 65536 bytes. The text is
    // passed with its length and needs no terminating NUL.
    void Immediate(isc_tr_handle& tr, std::string_view sql) {
        ISC_STATUS_ARRAY status{};
        isc_dsql_execute_immediate(status, &db, &tr, static_cast<unsigned short>(sql.size()),
                                   sql.data(), dialect, nullptr);
        Check(status, std::string("executing ") + std::string(sql));
    }
};

// Attaches as SYSDBA with the WIN1251 character set; an empty password is left out of the
// parameter block altogether. Statements are later sent in the dialect the database reports, since
// a test database may have either.
Connection::Connection(std::string database, std::string password) : handles_(new Handles) {
    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    AppendItem(dpb, isc_dpb_user_name, "SYSDBA");
    AppendItem(dpb, isc_dpb_lc_ctype, "WIN1251");
    if (!password.empty()) {
        AppendItem(dpb, isc_dpb_password, password);
    }
    ISC_STATUS_ARRAY status{};
    isc_attach_database(status, 0, database.c_str(), &handles_->db, static_cast<short>(dpb.size()),
                        dpb.data());
    try {
        Check(status, "attaching " + database);
        handles_->dialect = AskDialect(handles_->db);
    } catch (...) {
        // The destructor doesn't run for a constructor that throws, so everything is released
        // here. The handle is nonzero when the attach worked and only the dialect query failed.
        if (handles_->db != 0) {
            isc_detach_database(status, &handles_->db);
        }
        delete handles_;
        throw;
    }
}

// The held transaction goes first, because Firebird refuses to detach while one is open. Held work
// that was not committed is lost.
Connection::~Connection() {
    Handles::Rollback(handles_->held);
    ISC_STATUS_ARRAY status{};
    isc_detach_database(status, &handles_->db);
    delete handles_;
}

// The changes are committed on return, and thus visible to other connections. On failure they are
// rolled back and the error is passed on.
void Connection::Execute(std::string_view sql) {
    isc_tr_handle tr = handles_->Start();
    try {
        handles_->Immediate(tr, sql);
        Handles::Commit(tr);
    } catch (...) {
        Handles::Rollback(tr);
        throw;
    }
}

// Opens the held transaction at the first call and leaves it open for later ones, until Commit,
// Rollback or the destructor. Its row locks stay in place meanwhile, so a test can provoke
// conflicts in other transactions. A failing statement doesn't end it.
void Connection::ExecuteHeld(std::string_view sql) {
    if (handles_->held == 0) {
        handles_->held = handles_->Start();
    }
    handles_->Immediate(handles_->held, sql);
}

void Connection::Commit() {
    if (handles_->held != 0) {
        Handles::Commit(handles_->held);
    }
}

void Connection::Rollback() {
    Handles::Rollback(handles_->held);
}

// Returns all rows as text, read in a transaction of its own.
std::vector<Row> Connection::Query(std::string_view sql) {
    isc_tr_handle tr = handles_->Start();
    ISC_STATUS_ARRAY status{};
    isc_stmt_handle stmt = 0;
    std::vector<Row> rows;
    try {
        isc_dsql_allocate_statement(status, &handles_->db, &stmt);
        Check(status, "isc_dsql_allocate_statement");
        // Room for one column is enough here: prepare reports the real column count in sqld even
        // when it is larger. The second area is then sized by that count and described again.
        OutputArea output(1);
        isc_dsql_prepare(status, &tr, &stmt, static_cast<unsigned short>(sql.size()), sql.data(),
                         handles_->dialect, output.area());
        Check(status, "preparing " + std::string(sql));
        OutputArea columns(output.area()->sqld);
        isc_dsql_describe(status, &stmt, handles_->dialect, columns.area());
        Check(status, "isc_dsql_describe");
        columns.Bind();
        isc_dsql_execute(status, &tr, &stmt, handles_->dialect, nullptr);
        Check(status, "executing " + std::string(sql));
        // Fetch returns 0 for each row, 100 after the last one and an error code on failure. Both
        // of the latter end the loop, and the Check that follows throws only for the error.
        while (isc_dsql_fetch(status, &stmt, handles_->dialect, columns.area()) == 0) {
            rows.push_back(columns.Values());
        }
        Check(status, "fetching " + std::string(sql));
        isc_dsql_free_statement(status, &stmt, DSQL_drop);
        Handles::Commit(tr);
    } catch (...) {
        // The statement is dropped before its transaction is rolled back. A handle already freed
        // is 0 and is skipped, as when only the commit failed.
        ISC_STATUS_ARRAY ignored{};
        if (stmt != 0) {
            isc_dsql_free_statement(ignored, &stmt, DSQL_drop);
        }
        Handles::Rollback(tr);
        throw;
    }
    return rows;
}

// Needs exactly one row, and throws for none or several. Only the first column is returned; a NULL
// there comes back as an empty Value, not as an error.
Value Connection::Scalar(std::string_view sql) {
    const std::vector<Row> rows = Query(sql);
    if (rows.size() != 1 || rows[0].empty()) {
        throw std::runtime_error("expected one row from " + std::string(sql));
    }
    return rows[0][0];
}

void CreateKeyDatabase(const std::filesystem::path& file, int dialect) {
    const std::string create = "CREATE DATABASE " + QuotedLiteral(file.string()) +
                               " USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1251";
    ISC_STATUS_ARRAY status{};
    // Both handles start at 0 because CREATE DATABASE runs without an attachment; it leaves the
    // new database attached in `db`. That attachment is closed before Connection opens its own.
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_dsql_execute_immediate(status, &db, &tr, static_cast<unsigned short>(create.size()),
                               create.c_str(), static_cast<unsigned short>(dialect), nullptr);
    Check(status, create);
    isc_detach_database(status, &db);
    Check(status, "isc_detach_database");

    // Dialect 1 stores NUMERIC(15,0) as a double, so there the keys come back through the
    // SQL_DOUBLE case of ValueOf; in dialect 3 they are 64-bit integers.
    const char* key_type = dialect >= 3 ? "BIGINT" : "NUMERIC(15,0)";
    Connection(file.string())
        .Execute(std::string("CREATE TABLE fb_key (uid INTEGER, id ") + key_type + ", cid " +
                 key_type + ", inhex VARCHAR(32), acky VARCHAR(64))");
    // The server runs as its own user and opens the file too.
    if (::chmod(file.c_str(), 0666) != 0) {
        throw std::runtime_error("chmod " + file.string());
    }
}

namespace {

// An unset variable and one set to nothing both give the empty text.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The value of the first line that starts with ISC_PASSWORD=, without one pair of enclosing double
// quotes: "abc" gives abc. An unreadable file or one without such a line gives nullopt, while an
// empty value counts as found.
std::optional<std::string> ReadPassword(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view prefix = "ISC_PASSWORD=";
        if (line.rfind(prefix, 0) != 0) {
            continue;
        }
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        return value;
    }
    return std::nullopt;
}

// "address" or "address/port", as Firebird writes a server in a database name.
std::optional<Server> ParseHost(const std::string& text) {
    Server server;
    const std::size_t slash = text.rfind('/');
    server.host = text.substr(0, slash);
    if (slash != std::string::npos) {
        const std::string port = text.substr(slash + 1);
        char* end = nullptr;
        const long number = std::strtol(port.c_str(), &end, 10);
        if (port.empty() || *end != '\0' || number < 1 || number > 65535) {
            return std::nullopt;
        }
        server.port = static_cast<int>(number);
    }
    if (server.host.empty()) {
        return std::nullopt;
    }
    return server;
}

// Tries each address the name resolves to until one accepts a TCP connection, as a name may stand
// for both IPv6 and IPv4 while the server listens on one. No login is attempted.
bool PortAnswers(const Server& server) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(server.port);
    if (::getaddrinfo(server.host.c_str(), port.c_str(), &hints, &found) != 0) {
        return false;
    }
    bool answered = false;
    for (const addrinfo* a = found; a != nullptr && !answered; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0) {
            answered = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    return answered;
}

// The first line of a file, or the empty text.
std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

// Sets `reason` whenever it returns nullopt. The state folder counts only when neither the host
// nor the password file is given; setting just one of those two finds no server.
std::optional<Server> FindServer(std::string& reason) {
    std::string host = Environment("VORTALON_FB_HOST");
    std::string file = Environment("VORTALON_FB_PASSWORD_FILE");
    // The folder of a server that scripts/firebird-server started there (the CTest fixture's).
    if (const std::string state = Environment("VORTALON_FB_SERVER_STATE");
        host.empty() && file.empty() && !state.empty()) {
        // A missing or empty port file leaves the host empty, so the search ends below with the
        // general reason.
        const std::string port = FirstLine(std::filesystem::path(state) / "port");
        host = port.empty() ? std::string() : "127.0.0.1/" + port;
        file = (std::filesystem::path(state) / "SYSDBA.password").string();
    }
    if (host.empty() || file.empty()) {
        reason = "neither VORTALON_FB_HOST with VORTALON_FB_PASSWORD_FILE nor "
                 "VORTALON_FB_SERVER_STATE names a running server";
        return std::nullopt;
    }
    std::optional<Server> server = ParseHost(host);
    if (!server) {
        reason = "VORTALON_FB_HOST is not \"address\" or \"address/port\": " + host;
        return std::nullopt;
    }
    if (!PortAnswers(*server)) {
        reason = "no Firebird server answers on " + host;
        return std::nullopt;
    }
    std::optional<std::string> password = ReadPassword(file);
    if (!password) {
        reason = "no ISC_PASSWORD line readable in " + file;
        return std::nullopt;
    }
    server->password = std::move(*password);
    return server;
}

// FAIL and GTEST_SKIP return from this function only, so a caller goes on running after the call
// and has to check for itself before it uses `server`, which is filled in only on success.
void RequireServer(Server& server) {
    std::string reason;
    std::optional<Server> found = FindServer(reason);
    if (!found) {
        // CI runs, and every run of scripts/test, start the server first: there it must be.
        if (!Environment("CI").empty() || !Environment("VORTALON_FB_SERVER_REQUIRED").empty()) {
            FAIL() << reason << " (scripts/firebird-server starts one)";
        }
        GTEST_SKIP() << reason << "; start one with scripts/firebird-server start and export "
                     << "what scripts/firebird-server env prints";
    }
    server = std::move(*found);
}

// After a failure or a skip in SetUp, GoogleTest doesn't run the test body, so the tests can rely
// on server_ being filled in.
void ServerTest::SetUp() {
    RequireServer(server_);
}

}  // namespace test_support
