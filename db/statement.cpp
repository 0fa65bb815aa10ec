/*
 * Takes one server statement from allocation through prepare, execute, fetch and close to its
 * drop, keeping the handle and flags in step with the server. Prepare must come first, since it
 * fills the column and parameter areas that Execute and Fetch hand to the client library. A failed
 * server call is raised through the database under the sender's name, except on the destructor's
 * path, which ignores it.
 */
#include "db/statement.h"

#include <array>
#include <utility>

#include "db/client_api.h"
#include "db/connection.h"
#include "db/transaction.h"

namespace db::detail {

Statement::Statement(Database& database, std::string sender)
    : database_(database), sender_(std::move(sender)) {
    database_.Register(this);
}

Statement::~Statement() {
    // Release can raise, so the destructor takes the path that cannot.
    ReleaseAtExit();
    database_.Unregister(this);
}

bool Statement::IsSelect() const {
    return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
}

void Statement::Prepare(Transaction& transaction, const std::string& sql) {
    database_.RequireOpen();
    const ClientApi& api = database_.Api();
    const unsigned short dialect = database_.Dialect();
    ISC_STATUS_ARRAY status{};
    if (handle_ == ApiHandle{}) {
        api.dsql_allocate_statement(status, database_.Attachment(), &handle_);
        if (Failed(status)) {
            handle_ = {};
            database_.RaiseServerError(sender_, status);
        }
    }
    // Cleared before the server is asked, so that a failure in a later step leaves the statement
    // unprepared, while its handle stays for the next attempt.
    prepared_ = false;
    cursor_open_ = false;
    api.dsql_prepare(status, transaction.Handle(), &handle_, 0, sql.c_str(), dialect,
                     columns_.get());
    if (Failed(status)) {
        database_.RaiseServerError(sender_, status);
    }
    type_ = AskStatementType();
    // A describe fills only the variables that fit. With five columns and room for one, sqld is 5
    // and sqln 1, so the area grows and is described again before BindBuffers uses its lengths.
    if (columns_.Grow()) {
        api.dsql_describe(status, &handle_, dialect, columns_.get());
        if (Failed(status)) {
            database_.RaiseServerError(sender_, status);
        }
    }
    columns_.BindBuffers();
    api.dsql_describe_bind(status, &handle_, dialect, parameters_.get());
    if (!Failed(status) && parameters_.Grow()) {
        api.dsql_describe_bind(status, &handle_, dialect, parameters_.get());
    }
    if (Failed(status)) {
        database_.RaiseServerError(sender_, status);
    }
    parameters_.RememberDescription();
    prepared_ = true;
}

int Statement::AskStatementType() {
    const char items[] = {isc_info_sql_stmt_type};
    std::array<char, 16> reply{};
    ISC_STATUS_ARRAY status{};
    const ClientApi& api = database_.Api();
    api.dsql_sql_info(status, &handle_, static_cast<short>(sizeof items), items,
                      static_cast<short>(reply.size()), reply.data());
    if (Failed(status)) {
        database_.RaiseServerError(sender_, status);
    }
    // The reply holds the item code, a two-byte length and the value: a length of 4 in bytes 1 and
    // 2 puts the value in bytes 3 to 6. An unexpected item or length gives 0, which IsSelect does
    // not count as a SELECT.
    if (reply[0] != isc_info_sql_stmt_type) {
        return 0;
    }
    const long length = ReplyInteger(api, &reply[1], 2);
    if (length <= 0 || length > 4) {
        return 0;
    }
    return static_cast<int>(ReplyInteger(api, &reply[3], static_cast<int>(length)));
}

void Statement::Execute(Transaction& transaction) {
    database_.RequireOpen();
    ISC_STATUS_ARRAY status{};
    XSQLDA* parameters = parameters_.Count() > 0 ? parameters_.get() : nullptr;
    database_.Api().dsql_execute(status, transaction.Handle(), &handle_, database_.Dialect(),
                                 parameters);
    if (Failed(status)) {
        database_.RaiseServerError(sender_, status);
    }
    cursor_open_ = IsSelect();
}

bool Statement::Fetch() {
    database_.RequireOpen();
    ISC_STATUS_ARRAY status{};
    const ISC_STATUS result =
        database_.Api().dsql_fetch(status, &handle_, database_.Dialect(), columns_.get());
    if (Failed(status)) {
        database_.RaiseServerError(sender_, status);
    }
    // The end of the rows comes as this return value, not as an error in status. The cursor stays
    // marked open until CloseCursor.
    constexpr ISC_STATUS kNoMoreRows = 100;
    return result != kNoMoreRows;
}

void Statement::CloseCursor() {
    if (!cursor_open_) {
        return;
    }
    // Cleared first, so that neither a lost connection nor a failed close leaves the cursor marked
    // open.
    cursor_open_ = false;
    if (!database_.Connected()) {
        return;
    }
    ISC_STATUS_ARRAY status{};
    // DSQL_close ends the cursor but keeps the prepared statement for another execution.
    database_.Api().dsql_free_statement(status, &handle_, DSQL_close);
    if (Failed(status)) {
        database_.RaiseServerError(sender_, status);
    }
}

void Statement::Release() {
    prepared_ = false;
    cursor_open_ = false;
    if (handle_ == ApiHandle{}) {
        return;
    }
    if (!database_.Connected()) {
        handle_ = {};
        return;
    }
    ISC_STATUS_ARRAY status{};
    database_.Api().dsql_free_statement(status, &handle_, DSQL_drop);
    // Given up even when the drop failed; the next Prepare then allocates a new handle.
    handle_ = {};
    if (Failed(status)) {
        database_.RaiseServerError(sender_, status);
    }
}

void Statement::ReleaseAtExit() noexcept {
    if (handle_ != ApiHandle{} && database_.Connected()) {
        ISC_STATUS_ARRAY ignored{};
        database_.Api().dsql_free_statement(ignored, &handle_, DSQL_drop);
    }
    Forget();
}

// Resets the local state without a server call, so it also serves when the connection is gone.
void Statement::Forget() noexcept {
    handle_ = {};
    prepared_ = false;
    cursor_open_ = false;
}

}  // namespace db::detail
