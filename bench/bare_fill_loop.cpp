// The fill pass reduced to its client-library calls, with nothing of the program around them: the
// yardstick for what the program adds per row. It makes the calls the program's pass makes, in
// the same order and with the same parameters:
//
//   attach (lc_ctype WIN1251, password, SYSDBA); in a read transaction (write, nowait,
//   rec_version, read_committed) on one cursor statement: allocate, prepare and run the count
//   query, fetch, close; drop; allocate, prepare, describe and open the row selection, fetch the
//   first row. Per row: drop the previous row's update statement (the program's new statement
//   text), start a write transaction, allocate a statement, prepare the update, describe its
//   parameters, execute it with the row's id, cid and inhex, commit, fetch the next row.
//   After the last row: close the cursor.
//
//   bare_fill_loop DATABASE      (the password, when one is needed, in VORTALON_BENCH_PASSWORD)
//
// It prints "rows=N seconds=S rows_per_second=R cpu_seconds=C waits=W" for the count, the cursor
// and the updates (the attachment is not timed; W counts the times the process gave up the
// processor to wait, which Windows does not count: there the report ends with C), and exits 1
// with the client library's message on error. The same source builds for Windows, linked to
// fbclient.dll (bench/windows-bench).
#include <ibase.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "keys/key_codes.h"

namespace {

constexpr const char* kCountQuery = "SELECT count(uid) FROM fb_key where id is null";
constexpr const char* kRowSelection = "SELECT inhex,acky FROM fb_key WHERE id is null";
constexpr const char* kUpdateStatement = "UPDATE FB_KEY SET id=?,cid=? WHERE inhex=?";
constexpr unsigned short kDialect = 3;

// The client library's text for a failed call.
[[noreturn]] void Raise(const ISC_STATUS* status, const char* call) {
    std::string message = call;
    std::array<char, 512> line{};
    const ISC_STATUS* cursor = status;
    while (fb_interpret(line.data(), static_cast<unsigned>(line.size()), &cursor) > 0) {
        message += "\n  ";
        message += line.data();
    }
    throw std::runtime_error(message);
}

void Check(const ISC_STATUS* status, const char* call) {
    if (status[0] == 1 && status[1] != 0) {
        Raise(status, call);
    }
}

void AddDpbText(std::string& dpb, char item, std::string_view value) {
    dpb += item;
    dpb += static_cast<char>(value.size());
    dpb += value;
}

class Attachment {
  public:
    Attachment(const std::string& database, const char* password) {
        // In the program's order: lc_ctype, password, user_name.
        std::string dpb(1, isc_dpb_version1);
        AddDpbText(dpb, isc_dpb_lc_ctype, "WIN1251");
        if (password != nullptr) {
            AddDpbText(dpb, isc_dpb_password, password);
        }
        AddDpbText(dpb, isc_dpb_user_name, "SYSDBA");
        ISC_STATUS_ARRAY status{};
        isc_attach_database(status, static_cast<short>(database.size()), database.c_str(), &handle_,
                            static_cast<short>(dpb.size()), dpb.data());
        Check(status, "isc_attach_database");
    }
    ~Attachment() {
        ISC_STATUS_ARRAY status{};
        isc_detach_database(status, &handle_);
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    isc_db_handle* Handle() { return &handle_; }

  private:
    isc_db_handle handle_{};
};

// The layout isc_start_multiple expects for each database of a transaction.
struct TransactionExistenceBlock {
    isc_db_handle* database;
    int parameters_length;
    const char* parameters;
};

class Transaction {
  public:
    explicit Transaction(Attachment& attachment) : attachment_(attachment) {}
    ~Transaction() {
        if (handle_ != 0) {
            ISC_STATUS_ARRAY status{};
            isc_rollback_transaction(status, &handle_);
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // isc_start_multiple, as the program starts its transactions.
    void Start() {
        static const char kParameters[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_nowait,
                                           isc_tpb_rec_version, isc_tpb_read_committed};
        TransactionExistenceBlock block{attachment_.Handle(), static_cast<int>(sizeof kParameters),
                                        kParameters};
        ISC_STATUS_ARRAY status{};
        isc_start_multiple(status, &handle_, 1, &block);
        Check(status, "isc_start_multiple");
    }
    void Commit() {
        ISC_STATUS_ARRAY status{};
        isc_commit_transaction(status, &handle_);
        Check(status, "isc_commit_transaction");
    }
    isc_tr_handle* Handle() { return &handle_; }

  private:
    Attachment& attachment_;
    isc_tr_handle handle_{};
};

// A descriptor area that grows to the variables a describe finds, as the program's does: it
// starts with room for one, and keeps its room from statement to statement.
class Sqlda {
  public:
    Sqlda() { Reserve(1); }
    XSQLDA* get() const { return storage_.get(); }
    XSQLVAR& Var(std::size_t index) const { return storage_->sqlvar[index]; }

    // After a describe into it: false when some variables found no room; it has made room for
    // them then, and the describe must be repeated.
    bool HadRoom() {
        if (storage_->sqld <= storage_->sqln) {
            return true;
        }
        Reserve(static_cast<std::size_t>(storage_->sqld));
        return false;
    }

    void BindColumnBuffers() {
        buffers_.resize(static_cast<std::size_t>(storage_->sqld));
        nulls_.resize(buffers_.size());
        for (std::size_t i = 0; i < buffers_.size(); ++i) {
            XSQLVAR& var = Var(i);
            buffers_[i].assign(static_cast<std::size_t>(var.sqllen) + 2, 0);
            var.sqldata = buffers_[i].data();
            var.sqlind = &nulls_[i];
        }
    }

    // A text or integer column of the current row as text without trailing blanks.
    std::string Text(std::size_t index) const {
        const XSQLVAR& var = Var(index);
        if (var.sqlind != nullptr && *var.sqlind < 0) {
            return {};
        }
        std::string text;
        switch (var.sqltype & ~1) {
            case SQL_VARYING: {
                short length = 0;
                std::memcpy(&length, var.sqldata, sizeof length);
                text.assign(var.sqldata + sizeof length, static_cast<std::size_t>(length));
                break;
            }
            case SQL_TEXT:
                text.assign(var.sqldata, static_cast<std::size_t>(var.sqllen));
                break;
            case SQL_LONG: {
                std::int32_t value = 0;
                std::memcpy(&value, var.sqldata, sizeof value);
                text = std::to_string(value);
                break;
            }
            case SQL_INT64: {
                std::int64_t value = 0;
                std::memcpy(&value, var.sqldata, sizeof value);
                text = std::to_string(value);
                break;
            }
            default:
                throw std::runtime_error("unexpected column type " + std::to_string(var.sqltype));
        }
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

  private:
    void Reserve(std::size_t count) {
        storage_.reset(static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(count))));
        if (!storage_) {
            throw std::bad_alloc();
        }
        storage_->version = SQLDA_VERSION1;
        storage_->sqln = static_cast<ISC_SHORT>(count);
    }

    struct Free {
        void operator()(XSQLDA* area) const { std::free(area); }
    };
    std::unique_ptr<XSQLDA, Free> storage_;
    std::vector<std::vector<char>> buffers_;
    std::vector<short> nulls_;
};

// One server statement, allocated when a preparation needs it and dropped when its text goes.
class Statement {
  public:
    explicit Statement(Attachment& attachment) : attachment_(attachment) {}
    ~Statement() {
        if (handle_ != 0) {
            ISC_STATUS_ARRAY status{};
            isc_dsql_free_statement(status, &handle_, DSQL_drop);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Allocates, prepares with the columns' area and describes the columns that found no room
    // in it, as the program opens its cursor.
    void PrepareCursor(Transaction& transaction, const char* sql, Sqlda& columns) {
        AllocateAndPrepare(transaction, sql, columns.get());
        while (!columns.HadRoom()) {
            ISC_STATUS_ARRAY status{};
            isc_dsql_describe(status, &handle_, kDialect, columns.get());
            Check(status, "isc_dsql_describe");
        }
        columns.BindColumnBuffers();
    }
    // Allocates, prepares without a columns' area and describes the parameters, as the program
    // prepares its update.
    void PrepareUpdate(Transaction& transaction, const char* sql, Sqlda& parameters) {
        AllocateAndPrepare(transaction, sql, nullptr);
        do {
            ISC_STATUS_ARRAY status{};
            isc_dsql_describe_bind(status, &handle_, kDialect, parameters.get());
            Check(status, "isc_dsql_describe_bind");
        } while (!parameters.HadRoom());
    }
    void Execute(Transaction& transaction, const Sqlda* parameters) {
        ISC_STATUS_ARRAY status{};
        isc_dsql_execute(status, transaction.Handle(), &handle_, kDialect,
                         parameters != nullptr ? parameters->get() : nullptr);
        Check(status, "isc_dsql_execute");
    }
    // False at the end of the rows.
    bool Fetch(Sqlda& columns) {
        ISC_STATUS_ARRAY status{};
        const ISC_STATUS result = isc_dsql_fetch(status, &handle_, kDialect, columns.get());
        Check(status, "isc_dsql_fetch");
        constexpr ISC_STATUS kNoMoreRows = 100;
        return result != kNoMoreRows;
    }
    void CloseCursor() {
        ISC_STATUS_ARRAY status{};
        isc_dsql_free_statement(status, &handle_, DSQL_close);
        Check(status, "isc_dsql_free_statement");
    }
    // Nothing when no statement is allocated.
    void Drop() {
        if (handle_ == 0) {
            return;
        }
        ISC_STATUS_ARRAY status{};
        isc_dsql_free_statement(status, &handle_, DSQL_drop);
        Check(status, "isc_dsql_free_statement");
    }

  private:
    void AllocateAndPrepare(Transaction& transaction, const char* sql, XSQLDA* columns) {
        ISC_STATUS_ARRAY status{};
        if (handle_ == 0) {
            isc_dsql_allocate_statement(status, attachment_.Handle(), &handle_);
            Check(status, "isc_dsql_allocate_statement");
        }
        isc_dsql_prepare(status, transaction.Handle(), &handle_, 0, sql, kDialect, columns);
        Check(status, "isc_dsql_prepare");
    }

    Attachment& attachment_;
    isc_stmt_handle handle_{};
};

void SetInt64(XSQLVAR& var, std::int64_t& value, short& null_flag) {
    var.sqltype = SQL_INT64 | 1;
    var.sqlscale = 0;
    var.sqlsubtype = 0;
    var.sqllen = sizeof value;
    var.sqldata = reinterpret_cast<char*>(&value);
    var.sqlind = &null_flag;
}

// The text keeps the character set the server described for the parameter.
void SetText(XSQLVAR& var, std::string& value, short& null_flag) {
    var.sqltype = SQL_TEXT | 1;
    var.sqlscale = 0;
    var.sqllen = static_cast<ISC_SHORT>(value.size());
    var.sqldata = value.data();
    var.sqlind = &null_flag;
}

// The update of one row: its own transaction, statement, preparation, execution and commit.
// The statement stays until the next row's update drops it, as the program's does.
class RowUpdate {
  public:
    explicit RowUpdate(Attachment& attachment) : write_(attachment), update_(attachment) {}

    void Run(const std::string& inhex, const std::string& acky) {
        update_.Drop();
        write_.Start();
        update_.PrepareUpdate(write_, kUpdateStatement, parameters_);
        id_ = keys::HexToInt64(inhex);
        cid_ = acky.empty() ? 0 : keys::AckyToInt64(acky);
        inhex_ = inhex;
        SetInt64(parameters_.Var(0), id_, not_null_[0]);
        SetInt64(parameters_.Var(1), cid_, not_null_[1]);
        SetText(parameters_.Var(2), inhex_, not_null_[2]);
        update_.Execute(write_, &parameters_);
        write_.Commit();
    }

  private:
    Transaction write_;
    Statement update_;
    Sqlda parameters_;
    std::int64_t id_ = 0;
    std::int64_t cid_ = 0;
    std::string inhex_;
    short not_null_[3] = {0, 0, 0};
};

long UpdateRowsLackingId(Attachment& attachment) {
    Transaction read(attachment);
    read.Start();
    Statement ds(attachment);
    Sqlda columns;
    ds.PrepareCursor(read, kCountQuery, columns);
    ds.Execute(read, nullptr);
    std::int32_t count = 0;
    if (ds.Fetch(columns)) {
        count = std::stoi(columns.Text(0));
    }
    ds.CloseCursor();
    if (count <= 0) {
        return 0;
    }
    ds.Drop();
    ds.PrepareCursor(read, kRowSelection, columns);
    ds.Execute(read, nullptr);
    RowUpdate update(attachment);
    long rows = 0;
    for (bool current = ds.Fetch(columns); current; current = ds.Fetch(columns)) {
        update.Run(columns.Text(0), columns.Text(1));
        ++rows;
    }
    ds.CloseCursor();
    return rows;
}

// What the process has used so far.
struct Usage {
    double cpu_seconds = 0;
    long waits = 0;
};

#ifdef _WIN32
Usage UsageSoFar() {
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto seconds = [](const FILETIME& time) {
        return static_cast<double>((std::uint64_t{time.dwHighDateTime} << 32) |
                                   time.dwLowDateTime) /
               1e7;
    };
    return {seconds(kernel) + seconds(user), 0};
}

void PrintWaits(long) {}
#else
Usage UsageSoFar() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_nvcsw};
}

void PrintWaits(long waits) {
    std::printf(" waits=%ld", waits);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_fill_loop DATABASE\n");
        return 2;
    }
    try {
        Attachment attachment(argv[1], std::getenv("VORTALON_BENCH_PASSWORD"));
        const Usage before = UsageSoFar();
        const auto start = std::chrono::steady_clock::now();
        const long rows = UpdateRowsLackingId(attachment);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        const Usage after = UsageSoFar();
        std::printf("rows=%ld seconds=%.3f rows_per_second=%.0f cpu_seconds=%.3f", rows,
                    elapsed.count(), static_cast<double>(rows) / elapsed.count(),
                    after.cpu_seconds - before.cpu_seconds);
        PrintWaits(after.waits - before.waits);
        std::printf("\n");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bare_fill_loop: %s\n", error.what());
        return 1;
    }
}
