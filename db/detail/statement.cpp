#include "db/detail/statement.h"

#include <cstring>
#include <utility>

#include "db/detail/attachment.h"
#include "db/detail/client_api.h"

namespace db::detail {

bool SqlArea::HadRoom() {
    if (get()->sqld <= get()->sqln) {
        return true;
    }
    // Reserving clears the whole area, sqld included, which is why the describe has to be
    // repeated.
    Reserve(static_cast<std::size_t>(get()->sqld));
    return false;
}

void SqlArea::Reserve(std::size_t capacity) {
    const std::size_t bytes = sizeof(XSQLDA) + (capacity - 1) * sizeof(XSQLVAR);
    const std::size_t blocks = (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    // Zeroed byte by byte: a std::max_align_t made from {} leaves its padding as the heap had it,
    // and with 32-bit x86's 24-byte blocks the count sqld falls in that padding. The client
    // library reads the count of an area that nothing described, a SELECT's parameters.
    storage_.resize(blocks);
    std::memset(storage_.data(), 0, blocks * sizeof(std::max_align_t));
    get()->version = SQLDA_VERSION1;
    get()->sqln = static_cast<ISC_SHORT>(capacity);
    null_flags_.assign(capacity, 0);
}

Statement::Statement(Attachment& attachment, std::string sender, Kind kind)
    : attachment_(attachment), sender_(std::move(sender)), kind_(kind) {
    attachment_.AddStatement(handle_);
}

Statement::~Statement() {
    if (handle_ != ApiHandle{}) {
        // A destructor must not throw, so the outcome of the drop is not checked.
        ISC_STATUS_ARRAY ignored{};
        attachment_.Api().dsql_free_statement(ignored, &handle_, DSQL_drop);
    }
    attachment_.RemoveStatement(handle_);
}

void Statement::Prepare(ApiHandle& transaction, const std::string& sql) {
    if (prepared_ && handle_ != ApiHandle{}) {
        return;
    }
    attachment_.RequireOpen();
    // Cleared first, so that a failure below leaves the statement unprepared; a handle already
    // allocated is kept and used by the next attempt.
    prepared_ = false;
    const ClientApi& api = attachment_.Api();
    ISC_STATUS_ARRAY status{};
    if (handle_ == ApiHandle{}) {
        api.dsql_allocate_statement(status, &attachment_.Handle(), &handle_);
        attachment_.Check(status, sender_);
    }
    XSQLDA* columns = kind_ == Kind::Select ? columns_.get() : nullptr;
    // The length 0 tells the library that the text ends with a null character.
    api.dsql_prepare(status, &transaction, &handle_, 0, sql.c_str(), attachment_.Dialect(),
                     columns);
    attachment_.Check(status, sender_);
    Describe();
    prepared_ = true;
}

// Completes the description: a SELECT's columns, which the preparation described as far as they
// had room, or another statement's parameters.
void Statement::Describe() {
    const ClientApi& api = attachment_.Api();
    ISC_STATUS_ARRAY status{};
    if (kind_ == Kind::Select) {
        while (!columns_.HadRoom()) {
            api.dsql_describe(status, &handle_, attachment_.Dialect(), columns_.get());
            attachment_.Check(status, sender_);
        }
        BindColumnBuffers();
        return;
    }
    // Preparation described no parameters, so at least one describe is needed before the room can
    // be judged.
    do {
        api.dsql_describe_bind(status, &handle_, attachment_.Dialect(), parameters_.get());
        attachment_.Check(status, sender_);
    } while (!parameters_.HadRoom());
    // Binding values overwrites types and lengths in the parameter area; this copy keeps what the
    // server said, to start from at each execution.
    described_.assign(parameters_.get()->sqlvar, parameters_.get()->sqlvar + parameters_.Count());
}

void Statement::BindColumnBuffers() {
    // Each column's slot holds its longest value (a varying text starts with a two-byte length),
    // rounded up so that every slot starts aligned for a 64-bit integer.
    const auto slot = [](const XSQLVAR& var) {
        // A length of 4 gives 13 / 8 * 8 = 8 bytes, a length of 7 gives 16.
        return (static_cast<std::size_t>(var.sqllen) + 2 + 7) / 8 * 8;
    };
    std::size_t size = 0;
    for (std::size_t i = 0; i < columns_.Count(); ++i) {
        size += slot(columns_[i]);
    }
    column_data_.assign(size, 0);
    char* data = column_data_.data();
    for (std::size_t i = 0; i < columns_.Count(); ++i) {
        columns_[i].sqldata = data;
        columns_[i].sqlind = &columns_.NullFlag(i);
        data += slot(columns_[i]);
    }
}

void Statement::Execute(ApiHandle& transaction) {
    ISC_STATUS_ARRAY status{};
    // A SELECT's parameters are never described, so its count stays 0 and null is passed.
    XSQLDA* parameters = parameters_.Count() > 0 ? parameters_.get() : nullptr;
    attachment_.Api().dsql_execute(status, &transaction, &handle_, attachment_.Dialect(),
                                   parameters);
    attachment_.Check(status, sender_);
}

bool Statement::Fetch() {
    ISC_STATUS_ARRAY status{};
    const ISC_STATUS result =
        attachment_.Api().dsql_fetch(status, &handle_, attachment_.Dialect(), columns_.get());
    attachment_.Check(status, sender_);
    constexpr ISC_STATUS kNoMoreRows = 100;
    // The end of the rows is told by the call's return value.
    return result != kNoMoreRows;
}

void Statement::CloseCursor() {
    // A statement forgotten with its connection has nothing left on the server.
    if (handle_ != ApiHandle{}) {
        ISC_STATUS_ARRAY status{};
        attachment_.Api().dsql_free_statement(status, &handle_, DSQL_close);
        attachment_.Check(status, sender_);
    }
}

void Statement::Release() {
    // Cleared before the drop, so that the text is prepared again even if the drop fails.
    prepared_ = false;
    if (handle_ != ApiHandle{}) {
        ISC_STATUS_ARRAY status{};
        attachment_.Api().dsql_free_statement(status, &handle_, DSQL_drop);
        attachment_.Check(status, sender_);
    }
}

}  // namespace db::detail
