/*
 * Starts, commits and, on destruction, rolls back one server transaction, with the handle as its
 * only changing state: Active just tests whether it is set. The attachment is told of the handle
 * at construction and again at destruction, so it must outlive this object.
 */
#include "db/transaction.h"

#include <utility>

#include "db/connection.h"
#include "db/detail/attachment.h"
#include "db/detail/client_api.h"

namespace db {
namespace {

// The layout isc_start_multiple expects for each database of a transaction.
struct TransactionExistenceBlock {
    isc_db_handle* database;
    int parameters_length;
    const char* parameters;
};

// The version byte must come first. No-wait makes a lock conflict fail at once. The array has no
// terminating zero, so Start passes its length.
constexpr char kParameters[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_nowait,
                                isc_tpb_rec_version, isc_tpb_read_committed};

}  // namespace

Transaction::Transaction(Connection& connection, std::string name)
    : attachment_(connection.Attachment()), name_(std::move(name)) {
    attachment_.AddTransaction(handle_);
}

Transaction::~Transaction() {
    if (Active()) {
        ISC_STATUS_ARRAY ignored{};
        attachment_.Api().rollback_transaction(ignored, &handle_);
    }
    attachment_.RemoveTransaction(handle_);
}

void Transaction::Start() {
    attachment_.RequireOpen();
    TransactionExistenceBlock block{&attachment_.Handle(), static_cast<int>(sizeof kParameters),
                                    kParameters};
    ISC_STATUS_ARRAY status{};
    attachment_.Api().start_multiple(status, &handle_, 1, &block);
    attachment_.Check(status, name_);
}

void Transaction::Commit() {
    attachment_.RequireOpen();
    ISC_STATUS_ARRAY status{};
    // The client library clears the handle when the commit succeeds, and that makes Active false.
    attachment_.Api().commit_transaction(status, &handle_);
    attachment_.Check(status, name_);
}

detail::ApiHandle& Transaction::Started() {
    if (!Active()) {
        Start();
    }
    return handle_;
}

}  // namespace db
