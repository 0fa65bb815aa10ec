#include "db/transaction.h"

#include <utility>

#include "db/client_api.h"
#include "db/connection.h"
#include "db/error.h"

namespace db {
namespace {

// The layout isc_start_multiple expects for each database of a transaction.
struct TransactionExistenceBlock {
    isc_db_handle* database;
    int parameters_length;
    const char* parameters;
};

constexpr char kParameters[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_nowait,
                                isc_tpb_rec_version, isc_tpb_read_committed};

}  // namespace

Transaction::Transaction(Database& database, std::string name)
    : database_(database), name_(std::move(name)) {
    database_.Register(this);
}

Transaction::~Transaction() {
    if (Active() && database_.Connected()) {
        ISC_STATUS_ARRAY ignored{};
        database_.Api().rollback_transaction(ignored, &handle_);
    }
    database_.Unregister(this);
}

void Transaction::StartTransaction() {
    database_.RequireOpen();
    if (Active()) {
        throw Error(name_ + ": Transaction is already active");
    }
    TransactionExistenceBlock block{database_.Attachment(), static_cast<int>(sizeof kParameters),
                                    kParameters};
    ISC_STATUS_ARRAY status{};
    database_.Api().start_multiple(status, &handle_, 1, &block);
    if (detail::Failed(status)) {
        handle_ = {};
        database_.RaiseServerError(name_, status);
    }
}

void Transaction::Commit() {
    RequireActive();
    ISC_STATUS_ARRAY status{};
    database_.Api().commit_transaction(status, &handle_);
    if (detail::Failed(status)) {
        database_.RaiseServerError(name_, status);
    }
}

void Transaction::Rollback() {
    RequireActive();
    ISC_STATUS_ARRAY status{};
    database_.Api().rollback_transaction(status, &handle_);
    if (detail::Failed(status)) {
        database_.RaiseServerError(name_, status);
    }
}

void Transaction::RequireActive() const {
    database_.RequireOpen();
    if (!Active()) {
        throw Error(name_ + ": Transaction is not active");
    }
}

void Transaction::EndAtExit() noexcept {
    for (int attempt = 0; attempt < 2 && Active(); ++attempt) {
        ISC_STATUS_ARRAY status{};
        database_.Api().rollback_transaction(status, &handle_);
    }
    Forget();
}

}  // namespace db
