// Windows console program that drives a Firebird client library the way the utility does: loaded
// with LoadLibraryA by its full path, every entry point bound by name, then attach, transactions,
// a parameterised UPDATE with BIGINT values, a SELECT read row by row, the error texts of a
// failing statement, and detach. Run under Wine against the stand-in fbclient.dll, it proves that
// the stand-in carries a Windows program's calls to the real Firebird on this machine.
//
//   fbclient_standin_check LIBRARY DATABASE [SCRATCH_DATABASE...]
//
// DATABASE holds the table fb_key with the rows that run_check.sh puts there. Each
// SCRATCH_DATABASE is created and dropped again. Every database is reported with the file name
// under which the engine opened it. The SYSDBA password comes from the environment
// variable STANDIN_FB_PASSWORD (none for the embedded engine). Prints one line per step and
// exits 0 when every step passed, 1 otherwise.
#include <windows.h>

#include <ibase.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A step that did not go as expected; `what` is its account.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using InterpreteFunction = ISC_LONG(ISC_EXPORT*)(ISC_SCHAR*, ISC_STATUS**);

// Every entry point the stand-in exports, bound by name.
struct Api {
    // decltype takes just the type of each ibase.h declaration and does not evaluate it, so naming
    // the functions here creates no link-time need for a client library. The addresses come from
    // GetProcAddress at run time.
    decltype(&isc_attach_database) attach_database;
    decltype(&isc_create_database) create_database;
    decltype(&isc_database_info) database_info;
    decltype(&isc_detach_database) detach_database;
    decltype(&isc_drop_database) drop_database;
    decltype(&isc_start_multiple) start_multiple;
    decltype(&isc_commit_transaction) commit_transaction;
    decltype(&isc_commit_retaining) commit_retaining;
    decltype(&isc_rollback_transaction) rollback_transaction;
    decltype(&isc_dsql_alloc_statement2) dsql_alloc_statement2;
    decltype(&isc_dsql_allocate_statement) dsql_allocate_statement;
    decltype(&isc_dsql_prepare) dsql_prepare;
    decltype(&isc_dsql_sql_info) dsql_sql_info;
    decltype(&isc_dsql_describe_bind) dsql_describe_bind;
    decltype(&isc_dsql_describe) dsql_describe;
    decltype(&isc_dsql_execute) dsql_execute;
    decltype(&isc_dsql_execute2) dsql_execute2;
    decltype(&isc_dsql_execute_immediate) dsql_execute_immediate;
    decltype(&isc_dsql_fetch) dsql_fetch;
    decltype(&isc_dsql_free_statement) dsql_free_statement;
    decltype(&isc_vax_integer) vax_integer;
    decltype(&isc_portable_integer) portable_integer;
    decltype(&isc_sqlcode) sqlcode;
    decltype(&isc_sql_interprete) sql_interprete;
    InterpreteFunction interprete;  // deprecated in ibase.h, so its type is spelled out
    decltype(&fb_interpret) interpret;
    decltype(&fb_shutdown) shutdown;
};

// Function is deduced from the slot, so the cast follows the field's declared type. Nothing ties
// the name string to the field, however: a wrong pairing in BindAll would compile and then call
// one function through another's signature.
template <typename Function>
void Bind(HMODULE library, const char* name, Function& slot) {
    // void (*)() converts to and from every function pointer type without a warning.
    auto* address = reinterpret_cast<void (*)()>(::GetProcAddress(library, name));
    // Throwing here means BindAll hands out an Api whose pointers are all set, so the steps call
    // through them without null tests.
    if (address == nullptr) {
        throw Failure(std::string(name) + " is not exported");
    }
    slot = reinterpret_cast<Function>(address);
}

Api BindAll(HMODULE library) {
    Api api{};
    Bind(library, "isc_attach_database", api.attach_database);
    Bind(library, "isc_create_database", api.create_database);
    Bind(library, "isc_database_info", api.database_info);
    Bind(library, "isc_detach_database", api.detach_database);
    Bind(library, "isc_drop_database", api.drop_database);
    Bind(library, "isc_start_multiple", api.start_multiple);
    Bind(library, "isc_commit_transaction", api.commit_transaction);
    Bind(library, "isc_commit_retaining", api.commit_retaining);
    Bind(library, "isc_rollback_transaction", api.rollback_transaction);
    Bind(library, "isc_dsql_alloc_statement2", api.dsql_alloc_statement2);
    Bind(library, "isc_dsql_allocate_statement", api.dsql_allocate_statement);
    Bind(library, "isc_dsql_prepare", api.dsql_prepare);
    Bind(library, "isc_dsql_sql_info", api.dsql_sql_info);
    Bind(library, "isc_dsql_describe_bind", api.dsql_describe_bind);
    Bind(library, "isc_dsql_describe", api.dsql_describe);
    Bind(library, "isc_dsql_execute", api.dsql_execute);
    Bind(library, "isc_dsql_execute2", api.dsql_execute2);
    Bind(library, "isc_dsql_execute_immediate", api.dsql_execute_immediate);
    Bind(library, "isc_dsql_fetch", api.dsql_fetch);
    Bind(library, "isc_dsql_free_statement", api.dsql_free_statement);
    Bind(library, "isc_vax_integer", api.vax_integer);
    Bind(library, "isc_portable_integer", api.portable_integer);
    Bind(library, "isc_sqlcode", api.sqlcode);
    Bind(library, "isc_sql_interprete", api.sql_interprete);
    Bind(library, "isc_interprete", api.interprete);
    Bind(library, "fb_interpret", api.interpret);
    Bind(library, "fb_shutdown", api.shutdown);
    return api;
}

// A status vector opens with the pair 1 and error code. {1, 0, ...} is success, also when warnings
// follow the zero, so both elements are tested.
bool Failed(const ISC_STATUS* status) {
    return status[0] == 1 && status[1] != 0;
}

// The lines fb_interpret makes of an error status, joined by " | ".
std::string ErrorText(const Api& api, const ISC_STATUS* status) {
    std::string text;
    char line[512];
    // fb_interpret moves the pointer it is given past each message and returns 0 when none is
    // left. Walking a separate cursor leaves the caller's vector as it was, so it can be read
    // again afterwards.
    const ISC_STATUS* cursor = status;
    while (api.interpret(line, sizeof line, &cursor) > 0) {
        text += (text.empty() ? "" : " | ") + std::string(line);
    }
    return text;
}

// Throws when the call that filled `status` failed, with the library's own text.
void Check(const Api& api, const ISC_STATUS* status, const std::string& call) {
    // The library overwrites a status vector with each call that takes it, so Check has to come
    // before the next call that uses the same vector.
    if (Failed(status)) {
        throw Failure(call + " failed: " + ErrorText(api, status));
    }
}

// `what` is built by the caller before the test, whether or not the condition holds, so the
// expression passed for it must be valid in the successful case too.
void Expect(bool holds, const std::string& what) {
    if (!holds) {
        throw Failure(what);
    }
}

void Passed(const std::string& step) {
    std::printf("ok: %s\n", step.c_str());
    // Flushing each line keeps the steps done so far in a redirected log if a later call into the
    // library ends the process abruptly.
    std::fflush(stdout);
}

// A database parameter block as the utility builds it: lc_ctype, password, user_name.
std::string ParameterBlock(const std::string& password) {
    // The block is one version byte followed by items, each a tag byte, a length byte and the
    // value without a terminator. "WIN1251" takes 1 + 1 + 7 = 9 bytes and "SYSDBA" 8, so the block
    // without a password is 18 bytes long.
    std::string block(1, static_cast<char>(isc_dpb_version1));
    const auto add = [&block](int item, const std::string& value) {
        block += static_cast<char>(item);
        // One byte holds the length, so a value may have at most 255 characters. Environment
        // returns no more than that, which keeps the password within the limit.
        block += static_cast<char>(value.size());
        block += value;
    };
    add(isc_dpb_lc_ctype, "WIN1251");
    // An empty password leaves the item out altogether instead of sending one of length zero.
    if (!password.empty()) {
        add(isc_dpb_password, password);
    }
    add(isc_dpb_user_name, "SYSDBA");
    return block;
}

// For the API's signed 16-bit lengths: the cast does not check, so the text must stay below 32768
// bytes.
short Length(const std::string& text) {
    return static_cast<short>(text.size());
}

// For the unsigned 16-bit statement lengths, which reach up to 65535 bytes.
unsigned short UnsignedLength(const std::string& text) {
    return static_cast<unsigned short>(text.size());
}

// An XSQLDA with room for `count` columns or parameters.
class Sqlda {
  public:
    // XSQLDA already contains one XSQLVAR, so count - 1 more are added. Dividing by eight and
    // adding one makes the storage large enough: 100 bytes would give 12 + 1 = 13 elements, or 104
    // bytes. 64-bit elements align the pointers inside the structure, and the vector starts
    // zeroed. sqln tells the library how many entries there is room for, while sqld is what it
    // reports back.
    explicit Sqlda(int count)
        : storage_((sizeof(XSQLDA) + static_cast<std::size_t>(count - 1) * sizeof(XSQLVAR)) /
                       sizeof(std::uint64_t) +
                   1) {
        get()->version = SQLDA_VERSION1;
        get()->sqln = static_cast<ISC_SHORT>(count);
    }
    XSQLDA* get() { return reinterpret_cast<XSQLDA*>(storage_.data()); }
    // sqlvar is declared with a single element, and higher indexes reach into the extra storage
    // behind it. The index is not checked, so it must be below the count given to the constructor.
    XSQLVAR& operator[](int index) { return get()->sqlvar[index]; }

  private:
    std::vector<std::uint64_t> storage_;
};

// Buffers for the values of an XSQLDA's columns, each with its null indicator.
class Values {
  public:
    // Build this after the statement has been described, because it reads sqld and sqllen, and
    // before the first row is fetched, because the library writes rows through the pointers set
    // here. The Sqlda must outlive this object, and the object must live as long as rows are read.
    explicit Values(Sqlda& sqlda) : sqlda_(sqlda) {
        const int count = sqlda.get()->sqld;
        // Both vectors get their final size before the loop takes addresses into them; growing
        // them later would leave sqldata and sqlind dangling.
        data_.resize(static_cast<std::size_t>(count));
        indicators_.resize(static_cast<std::size_t>(count));
        for (int index = 0; index < count; ++index) {
            XSQLVAR& column = sqlda[index];
            auto& buffer = data_[static_cast<std::size_t>(index)];
            // For a VARCHAR, sqllen leaves out the two-byte length in front of the text. The eight
            // spare bytes cover it: sqllen 20 gives a buffer of 28 bytes, of which at most 22 are
            // used.
            buffer.resize(static_cast<std::size_t>(column.sqllen) + sizeof(std::int64_t));
            column.sqldata = reinterpret_cast<ISC_SCHAR*>(buffer.data());
            column.sqlind = &indicators_[static_cast<std::size_t>(index)];
        }
    }

    // The low bit of sqltype marks a column that can be null. The indicator counts only when that
    // bit is set, and a negative value then means NULL.
    bool Null(int index) { return (sqlda_[index].sqltype & 1) != 0 && *sqlda_[index].sqlind < 0; }

    // Gives the stored integer without applying sqlscale and without looking at the null
    // indicator, so a column that may be null needs Null first.
    std::int64_t Integer(int index) {
        XSQLVAR& column = sqlda_[index];
        // Clearing the low bit lets nullable and non-nullable columns share a case: SQL_LONG is
        // 496, and a nullable one arrives as 497.
        switch (column.sqltype & ~1) {
            case SQL_LONG: {
                std::int32_t value;
                // memcpy avoids reading an integer through a char buffer, which would break the
                // aliasing rules. The 32-bit value is then sign-extended by the return.
                std::memcpy(&value, column.sqldata, sizeof value);
                return value;
            }
            case SQL_INT64: {
                std::int64_t value;
                std::memcpy(&value, column.sqldata, sizeof value);
                return value;
            }
            default:
                throw Failure("column " + std::to_string(index) + " is no integer");
        }
    }

    std::string Text(int index) {
        XSQLVAR& column = sqlda_[index];
        Expect((column.sqltype & ~1) == SQL_VARYING,
               "column " + std::to_string(index) + " is no VARCHAR");
        // The buffer starts with a 16-bit byte count, and the text after it has no terminator.
        // "FF" is stored as the count 2 and two characters, so the string must be built with an
        // explicit length.
        std::uint16_t length;
        std::memcpy(&length, column.sqldata, sizeof length);
        return std::string(column.sqldata + sizeof length, length);
    }

  private:
    // The XSQLDA and this object refer to each other: it points into the buffers below, and the
    // accessors reach those buffers through it.
    Sqlda& sqlda_;
    std::vector<std::vector<char>> data_;
    std::vector<ISC_SHORT> indicators_;
};

// Replaces the described type with BIGINT and leaves conversion to the column's own type to the
// engine. The address of `value` is stored, not a copy, so the variable must still exist when the
// statement is executed. SQL_INT64 without the low bit means not nullable, which is why a null
// indicator pointer will do.
void SetInteger(XSQLVAR& parameter, std::int64_t& value) {
    parameter.sqltype = SQL_INT64;
    parameter.sqlscale = 0;
    parameter.sqllen = sizeof value;
    parameter.sqldata = reinterpret_cast<ISC_SCHAR*>(&value);
    parameter.sqlind = nullptr;
}

// The number a reply of isc_dsql_sql_info gives for `count_item` under isc_info_sql_records.
long RecordCount(const Api& api, const char* reply, char count_item) {
    // Byte 0 is the item, bytes 1 and 2 the length of what follows, and the entries start at
    // offset 3. Each entry is a tag byte, a two-byte length and the value; isc_vax_integer reads
    // these numbers as little-endian whatever the host's byte order.
    Expect(reply[0] == isc_info_sql_records, "isc_info_sql_records reply");
    const long total = api.vax_integer(reply + 1, 2);
    for (long at = 3; at < 3 + total && reply[at] != isc_info_end;) {
        const short length = static_cast<short>(api.vax_integer(reply + at + 1, 2));
        if (reply[at] == count_item) {
            return api.vax_integer(reply + at + 3, length);
        }
        // Skips the tag, the length field and the value. With a four-byte count at offset 3, the
        // value lies at 6 to 9 and the next entry starts at 3 + 3 + 4 = 10.
        at += 3 + length;
    }
    throw Failure("no count in the isc_info_sql_records reply");
}

// The file name under which the engine opened `database` (the first string of isc_info_db_id).
std::string EngineFileName(const Api& api, isc_db_handle& database) {
    // A status vector of its own lets this serve both Attach and CreateAndDrop, which has no
    // Session.
    ISC_STATUS_ARRAY status{};
    const char items[] = {isc_info_db_id, isc_info_end};
    char reply[1024]{};
    api.database_info(status, &database, sizeof items, items, sizeof reply, reply);
    Check(api, status, "isc_database_info");
    Expect(reply[0] == isc_info_db_id && reply[3] > 0, "file name in the reply");
    // Going through unsigned char keeps lengths from 128 to 255 from turning negative. The longest
    // name ends at 5 + 255 = 260, well inside the reply buffer.
    const auto length = static_cast<unsigned char>(reply[4]);
    return std::string(reply + 5, length);
}

// Text with bytes outside printable ASCII written as \xNN, for a readable log.
std::string Printable(const std::string& text) {
    std::string shown;
    for (const char byte : text) {
        // As a signed char 0xEA would be negative and print as FFFFFFEA; as an unsigned one it is
        // 234 and gives two digits.
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x20 && code < 0x7F) {
            shown += byte;
        } else {
            // Room for the backslash, the x, two hex digits and the terminating zero. A backslash
            // in the text itself is printable and passes through unchanged.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", code);
            shown += escape;
        }
    }
    return shown;
}

// State shared by the steps from Attach to detach. Each step starts a transaction and ends it
// again, leaving the handle zero as the next start requires. The object must not be moved or
// copied away in between, since the library holds the address of kept_statement.
struct Session {
    const Api& api;
    isc_db_handle database = 0;
    isc_tr_handle transaction = 0;
    // Allocated by isc_dsql_alloc_statement2 and left to the library, which clears it on detach
    // through the address it kept.
    isc_stmt_handle kept_statement = 0;
    ISC_STATUS_ARRAY status{};
};

// Prepares `sql` in dialect 3 in the session's transaction.
void Prepare(Session& session, isc_stmt_handle& statement, const std::string& sql,
             XSQLDA* columns) {
    // A null `columns` asks for no description of the output; otherwise the library fills in sqld
    // and the column entries. The transaction must already have been started.
    session.api.dsql_prepare(session.status, &session.transaction, &statement, UnsignedLength(sql),
                             sql.c_str(), 3, columns);
    Check(session.api, session.status, "isc_dsql_prepare " + sql);
}

// DSQL_close ends the open cursor and keeps the prepared statement, while DSQL_drop releases the
// statement and clears its handle.
void FreeStatement(Session& session, isc_stmt_handle& statement, unsigned short option) {
    session.api.dsql_free_statement(session.status, &statement, option);
    Check(session.api, session.status, "isc_dsql_free_statement");
}

// The transaction the utility starts: write, nowait, rec_version, read_committed.
void StartTransaction(Session& session) {
    static const char parameters[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_nowait,
                                      isc_tpb_rec_version, isc_tpb_read_committed};
    // isc_start_multiple takes an untyped pointer to an array of such blocks, one per database, so
    // the order and types of these fields are part of the call's contract. The count passed below
    // is 1.
    struct {
        isc_db_handle* database;
        int length;
        const char* parameters;
    } block{&session.database, static_cast<int>(sizeof parameters), parameters};
    session.api.start_multiple(session.status, &session.transaction, 1, &block);
    Check(session.api, session.status, "isc_start_multiple");
}

void CreateAndDrop(const Api& api, const std::string& name, const std::string& password) {
    ISC_STATUS_ARRAY status{};
    isc_db_handle database = 0;
    const std::string block = ParameterBlock(password);
    // The zero before the name is its length and tells the library to read up to the terminator,
    // which c_str() supplies.
    api.create_database(status, 0, name.c_str(), &database, Length(block), block.data(), 0);
    Check(api, status, "isc_create_database " + name);
    // Has to be asked before the drop, which also ends the attachment.
    const std::string file = EngineFileName(api, database);
    api.drop_database(status, &database);
    Check(api, status, "isc_drop_database");
    Passed("created and dropped " + name + " as " + file);
}

void Attach(Session& session, const std::string& name, const std::string& password) {
    const std::string block = ParameterBlock(password);
    session.api.attach_database(session.status, Length(name), name.data(), &session.database,
                                Length(block), block.data());
    Check(session.api, session.status, "isc_attach_database " + name);
    Passed("attached " + name + " as " + EngineFileName(session.api, session.database));

    const char items[] = {isc_info_db_sql_dialect, isc_info_end};
    char reply[32]{};
    session.api.database_info(session.status, &session.database, sizeof items, items, sizeof reply,
                              reply);
    Check(session.api, session.status, "isc_database_info");
    Expect(reply[0] == isc_info_db_sql_dialect, "dialect item in the reply");
    const short length = static_cast<short>(session.api.vax_integer(reply + 1, 2));
    const long dialect = session.api.vax_integer(reply + 3, length);
    // The same bytes are decoded by both integer functions, so each is tested against a known
    // answer: a one-byte value 03 must give 3 from either.
    const auto portable =
        session.api.portable_integer(reinterpret_cast<const ISC_UCHAR*>(reply + 3), length);
    Expect(dialect == 3 && portable == 3, "dialect 3, got " + std::to_string(dialect));
    Passed("database dialect 3");
}

// The sum gives the bit pattern 0x8123456789ABCDEF, that is -9141386507638288913, without
// converting an unsigned literal that is out of range. All eight bytes differ, so truncation or
// swapped halves would show.
constexpr std::int64_t kId = INT64_MIN + 0x0123456789ABCDEF;  // top bit set
// Positive, but the lower half 0x98765432 has its own top bit set, so a value cut to 32 bits and
// sign-extended would come back different.
constexpr std::int64_t kCid = 0x00FEDCBA98765432;

// Adds row 2 without id and cid, gives row 1 its keys and commits, so that Select sees both
// changes in its own transaction. Select expects three rows in all, so the table must start with
// two; once this has committed, another run needs a freshly filled table.
void Update(Session& session) {
    const Api& api = session.api;
    StartTransaction(session);
    const std::string insert = "INSERT INTO fb_key (uid, inhex, acky) VALUES (2, 'FF', '1-2')";
    api.dsql_execute_immediate(session.status, &session.database, &session.transaction,
                               UnsignedLength(insert), insert.c_str(), 3, nullptr);
    Check(api, session.status, "isc_dsql_execute_immediate");

    isc_stmt_handle statement = 0;
    api.dsql_allocate_statement(session.status, &session.database, &statement);
    Check(api, session.status, "isc_dsql_allocate_statement");
    const std::string sql = "UPDATE fb_key SET id = ?, cid = ? WHERE uid = ?";
    Prepare(session, statement, sql, nullptr);

    Sqlda parameters(3);
    api.dsql_describe_bind(session.status, &statement, SQLDA_VERSION1, parameters.get());
    Check(api, session.status, "isc_dsql_describe_bind");
    Expect(parameters.get()->sqld == 3, "three parameters");
    // SetInteger stores the addresses of these locals, so they have to stay in scope until
    // isc_dsql_execute has returned.
    std::int64_t id = kId;
    std::int64_t cid = kCid;
    std::int64_t uid = 1;
    SetInteger(parameters[0], id);
    SetInteger(parameters[1], cid);
    SetInteger(parameters[2], uid);
    api.dsql_execute(session.status, &session.transaction, &statement, SQLDA_VERSION1,
                     parameters.get());
    Check(api, session.status, "isc_dsql_execute");

    const char items[] = {isc_info_sql_records, isc_info_end};
    char reply[64]{};
    // The count belongs to the statement's last execution, so it is asked for before the statement
    // is dropped.
    api.dsql_sql_info(session.status, &statement, sizeof items, items, sizeof reply, reply);
    Check(api, session.status, "isc_dsql_sql_info");
    const long updated = RecordCount(api, reply, isc_info_req_update_count);
    Expect(updated == 1, "one row updated, got " + std::to_string(updated));

    FreeStatement(session, statement, DSQL_drop);
    api.commit_transaction(session.status, &session.transaction);
    Check(api, session.status, "isc_commit_transaction");
    Passed("UPDATE with BIGINT parameters id=" + std::to_string(kId) +
           " cid=" + std::to_string(kCid) + " committed");
}

// Reads the table through a cursor, then runs a one-row query without one. It depends on the rows
// that Update committed.
void Select(Session& session) {
    const Api& api = session.api;
    StartTransaction(session);
    // A reference to the session's handle, because a local variable would be gone by the time
    // detaching writes zero through its address.
    isc_stmt_handle& statement = session.kept_statement;
    api.dsql_alloc_statement2(session.status, &session.database, &statement);
    Check(api, session.status, "isc_dsql_alloc_statement2");
    const std::string sql = "SELECT uid, id, cid, inhex, acky FROM fb_key ORDER BY uid";
    Sqlda columns(5);
    Prepare(session, statement, sql, columns.get());
    // Prepare has already filled the same XSQLDA; this repeats the description through its own
    // entry point.
    api.dsql_describe(session.status, &statement, SQLDA_VERSION1, columns.get());
    Check(api, session.status, "isc_dsql_describe");
    Expect(columns.get()->sqld == 5, "five columns");
    Values row(columns);
    api.dsql_execute(session.status, &session.transaction, &statement, SQLDA_VERSION1, nullptr);
    Check(api, session.status, "isc_dsql_execute");

    int rows = 0;
    // isc_dsql_fetch returns 0 for a row, 100 at the end and an error code otherwise. Both of the
    // latter leave the loop, so the status is examined after it.
    while (api.dsql_fetch(session.status, &statement, SQLDA_VERSION1, columns.get()) == 0) {
        ++rows;
        const std::int64_t uid = row.Integer(0);
        const std::string id = row.Null(1) ? "null" : std::to_string(row.Integer(1));
        const std::string cid = row.Null(2) ? "null" : std::to_string(row.Integer(2));
        std::printf("row: uid=%lld id=%s cid=%s inhex=%s acky=%s\n", static_cast<long long>(uid),
                    id.c_str(), cid.c_str(), Printable(row.Text(3)).c_str(),
                    Printable(row.Text(4)).c_str());
        if (uid == 1) {
            Expect(row.Integer(1) == kId && row.Integer(2) == kCid, "row 1 holds the new keys");
        }
        if (uid == 3) {
            // Written on the Linux side as UTF-8 "ключ"; read through lc_ctype WIN1251.
            Expect(row.Text(4) == "\xEA\xEB\xFE\xF7", "row 3 read in WIN1251");
        }
    }
    Expect(!Failed(session.status), "fetch ended without error: " + ErrorText(api, session.status));
    Expect(rows == 3, "three rows, got " + std::to_string(rows));
    // Only the cursor is closed here. The handle stays nonzero, which gives the test in Run after
    // detaching its meaning.
    FreeStatement(session, statement, DSQL_close);
    Passed("SELECT fetched " + std::to_string(rows) + " rows");

    // A singleton SELECT through isc_dsql_execute2, then commit retaining and roll back.
    isc_stmt_handle singleton = 0;
    api.dsql_allocate_statement(session.status, &session.database, &singleton);
    Check(api, session.status, "isc_dsql_allocate_statement");
    const std::string count = "SELECT COUNT(*) FROM fb_key WHERE id IS NULL";
    Sqlda result(1);
    Prepare(session, singleton, count, result.get());
    Values value(result);
    // With an output XSQLDA, execute2 delivers the single row directly into `value`, with no
    // cursor and no fetch.
    api.dsql_execute2(session.status, &session.transaction, &singleton, SQLDA_VERSION1, nullptr,
                      result.get());
    Check(api, session.status, "isc_dsql_execute2");
    // Row 2 was inserted without an id and one other row has none either, while row 1 received its
    // id in Update. Integer accepts COUNT described as either a 32-bit or a 64-bit column.
    Expect(value.Integer(0) == 2, "two rows without id, got " + std::to_string(value.Integer(0)));
    FreeStatement(session, singleton, DSQL_drop);
    // Commit retaining leaves the transaction active under the same handle, so the rollback after
    // it is still needed to end it.
    api.commit_retaining(session.status, &session.transaction);
    Check(api, session.status, "isc_commit_retaining");
    api.rollback_transaction(session.status, &session.transaction);
    Check(api, session.status, "isc_rollback_transaction");
    Passed("singleton SELECT counted 2 rows without id");
}

void FailingStatement(Session& session) {
    const Api& api = session.api;
    StartTransaction(session);
    isc_stmt_handle statement = 0;
    api.dsql_allocate_statement(session.status, &session.database, &statement);
    Check(api, session.status, "isc_dsql_allocate_statement");
    const std::string sql = "SELECT no_such_column FROM fb_key";
    // Kept apart from session.status so that the error survives for the four functions that read
    // it below.
    ISC_STATUS_ARRAY error{};
    api.dsql_prepare(error, &session.transaction, &statement, UnsignedLength(sql), sql.c_str(), 3,
                     nullptr);
    Expect(Failed(error), "preparing " + sql + " failed");

    const std::string text = ErrorText(api, error);
    const long sqlcode = api.sqlcode(error);
    char sql_message[256]{};
    api.sql_interprete(static_cast<short>(sqlcode), sql_message, sizeof sql_message);
    // isc_interprete takes a pointer to a non-const vector and advances it, so it works on a copy
    // while `error` stays as the library filled it.
    ISC_STATUS_ARRAY copy;
    std::memcpy(copy, error, sizeof copy);
    ISC_STATUS* cursor = copy;
    char first_line[512]{};
    api.interprete(first_line, &cursor);
    std::printf("error: sqlcode=%ld sql message=\"%s\"\nerror: fb_interpret=\"%s\"\n", sqlcode,
                sql_message, text.c_str());
    // -206 is the SQL code for an unknown column. The name is looked for in capitals because the
    // engine folds unquoted identifiers to upper case.
    Expect(sqlcode == -206, "SQL code -206");
    Expect(text.find("Column unknown") != std::string::npos &&
               text.find("NO_SUCH_COLUMN") != std::string::npos,
           "fb_interpret names the unknown column");
    // rfind with position 0 tries a match at the very start alone, which makes this a prefix test.
    Expect(text.rfind(first_line, 0) == 0, "isc_interprete gives fb_interpret's first line");

    // The failed prepare leaves the allocated statement in place, so it still has to be dropped.
    FreeStatement(session, statement, DSQL_drop);
    api.rollback_transaction(session.status, &session.transaction);
    Check(api, session.status, "isc_rollback_transaction");
    Passed("failing statement reported");
}

std::string Environment(const char* name) {
    char value[256];
    const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
    // The function returns 0 for a missing variable and, when the buffer is too small, the size it
    // would need. A value of 255 characters fits; one of 256 returns 257 and is treated like an
    // unset variable.
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

// The order matters: scratch databases are finished before the main attachment opens, Select
// checks what Update committed, and fb_shutdown comes last, after the detach. The first failed
// step throws and skips the rest.
void Run(int argc, char** argv) {
    if (argc < 3) {
        throw Failure("usage: fbclient_standin_check LIBRARY DATABASE [SCRATCH_DATABASE...]");
    }
    const std::string library_name = argv[1];
    const std::string password = Environment("STANDIN_FB_PASSWORD");
    HMODULE library = ::LoadLibraryA(library_name.c_str());
    Expect(library != nullptr, "LoadLibraryA " + library_name + " failed with error " +
                                   std::to_string(::GetLastError()));
    Passed("loaded " + library_name);
    const Api api = BindAll(library);
    // The number is fixed text, so it has to be changed together with the list in BindAll.
    Passed("bound 27 entry points");

    for (int scratch = 3; scratch < argc; ++scratch) {
        CreateAndDrop(api, argv[scratch], password);
    }
    // Session holds a reference to `api`, which is declared earlier and therefore outlives it.
    Session session{api};
    Attach(session, argv[2], password);
    Update(session);
    Select(session);
    FailingStatement(session);
    api.detach_database(session.status, &session.database);
    Check(api, session.status, "isc_detach_database");
    Expect(session.database == 0, "the attachment handle is cleared");
    // Select left this handle open, so zero here shows that the library wrote through the address
    // it was given at allocation.
    Expect(session.kept_statement == 0,
           "detaching cleared the statement handle of isc_dsql_alloc_statement2");
    Passed("detached; the statement of isc_dsql_alloc_statement2 went with it");
    Expect(api.shutdown(0, fb_shutrsn_app_stopped) == 0, "fb_shutdown");
    Passed("fb_shutdown");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        Run(argc, argv);
    } catch (const std::exception& failure) {
        std::printf("FAILED: %s\n", failure.what());
        return 1;
    }
    std::printf("fbclient_standin_check: all steps passed\n");
    return 0;
}
