#include "db/transaction.h"

#include <utility>

#include "db/connection.h"
#include "db/detail/client_api.h"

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

Transaction::Transaction(Connection& connection, std::string name)
    : connection_(connection), name_(std::move(name)) {
    connection_.transactions_.push_back(&handle_);
}

Transaction::~Transaction() {
    if (Active()) {
        ISC_STATUS_ARRAY ignored{};
        connection_.api_->rollback_transaction(ignored, &handle_);
    }
    std::erase(connection_.transactions_, &handle_);
}

void Transaction::Start() {
    connection_.RequireOpen();
    TransactionExistenceBlock block{&connection_.handle_, static_cast<int>(sizeof kParameters),
                                    kParameters};
    ISC_STATUS_ARRAY status{};
    connection_.api_->start_multiple(status, &handle_, 1, &block);
    connection_.Check(status, name_);
}

void Transaction::Commit() {
    connection_.RequireOpen();
    ISC_STATUS_ARRAY status{};
    connection_.api_->commit_transaction(status, &handle_);
    connection_.Check(status, name_);
}

}  // namespace db
