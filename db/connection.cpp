#include "db/connection.h"

#include <algorithm>
#include <array>
#include <optional>

#include "db/client_api.h"
#include "db/connect_params.h"
#include "db/error.h"
#include "db/error_handler.h"
#include "db/server_error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/win1251.h"
#include "platform/shared_library.h"

namespace db {
namespace {

// The connections of the process, which program exit and a lost connection act upon. Never
// destroyed: a connection may be closed by a destructor that runs after static ones.
std::vector<Database*>& AllConnections() {
    static auto* const all = new std::vector<Database*>;
    return *all;
}

template <typename T>
void Remove(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

Database::Database(std::string name)
    : name_(std::move(name)), params_(detail::DefaultConnectParams()) {
    AllConnections().push_back(this);
}

Database::~Database() {
    Close();
    Remove(AllConnections(), this);
}

void Database::SetUserName(std::string_view user_name) {
    detail::SetConnectParam(params_, "user_name", user_name);
}

void Database::SetPassword(std::string_view password) {
    detail::SetConnectParam(params_, "password", password);
}

void Database::SetConnected(bool connected) {
    if (!connected) {
        Close();
    } else if (!connected_) {
        Connect();
    }
}

void Database::Connect() {
    ReleaseAbandoned();
    const platform::SharedLibrary* library = platform::SharedLibrary::Load(library_name_);
    std::optional<detail::ClientApi> api;
    if (library != nullptr) {
        api = detail::BindClientApi(*library);
    }
    if (!api) {
        throw Error("Can't load library " + library_name_ + " ");
    }
    api_ = std::make_unique<detail::ClientApi>(*api);
    Attach(*api_);
    try {
        AdoptDatabaseDialect();
    } catch (...) {
        ISC_STATUS_ARRAY ignored{};
        api_->detach_database(ignored, &attachment_);
        attachment_ = 0;
        throw;
    }
    connected_ = true;
}

void Database::Attach(const detail::ClientApi& api) {
    const std::string block = detail::EncodeConnectParams(params_);
    ISC_STATUS_ARRAY status{};
    attachment_ = 0;
    api.attach_database(status, 0, db_name_.c_str(), &attachment_, static_cast<short>(block.size()),
                        block.data());
    if (detail::Failed(status)) {
        attachment_ = 0;
        RaiseServerError(name_, status);
    }
}

void Database::AdoptDatabaseDialect() {
    const char items[] = {isc_info_db_sql_dialect, isc_info_end};
    std::array<char, 64> reply{};
    ISC_STATUS_ARRAY status{};
    api_->database_info(status, &attachment_, static_cast<short>(sizeof items), items,
                        static_cast<short>(reply.size()), reply.data());
    if (detail::Failed(status)) {
        RaiseServerError(name_, status);
    }
    // A reply without the item comes from a server older than dialects: dialect 1.
    long database_dialect = 1;
    std::size_t at = 0;
    while (at + 3 <= reply.size() && reply[at] != isc_info_end) {
        const char item = reply[at];
        const auto length =
            static_cast<std::size_t>(detail::ReplyInteger(*api_, &reply[at + 1], 2));
        if (item == isc_info_truncated || item == isc_info_error ||
            at + 3 + length > reply.size()) {
            break;
        }
        if (item == isc_info_db_sql_dialect) {
            database_dialect =
                detail::ReplyInteger(*api_, &reply[at + 3], static_cast<int>(length));
        }
        at += 3 + length;
    }
    if (database_dialect < sql_dialect_) {
        sql_dialect_ = static_cast<int>(database_dialect);
    }
}

bool Database::AttachmentAnswers() noexcept {
    const char items[] = {isc_info_db_sql_dialect, isc_info_end};
    std::array<char, 64> reply{};
    ISC_STATUS_ARRAY status{};
    api_->database_info(status, &attachment_, static_cast<short>(sizeof items), items,
                        static_cast<short>(reply.size()), reply.data());
    return !detail::Failed(status);
}

void Database::Close() noexcept {
    if (connected_ && !AttachmentAnswers()) {
        Forget();
    }
    ReleaseAbandoned();
    if (!connected_) {
        return;
    }
    for (Transaction* transaction : transactions_) {
        transaction->EndAtExit();
    }
    for (detail::Statement* statement : statements_) {
        statement->ReleaseAtExit();
    }
    ISC_STATUS_ARRAY ignored{};
    api_->detach_database(ignored, &attachment_);
    attachment_ = 0;
    connected_ = false;
}

void Database::Forget() noexcept {
    for (Transaction* transaction : transactions_) {
        transaction->Forget();
    }
    for (detail::Statement* statement : statements_) {
        statement->Forget();
    }
    abandoned_ = attachment_;
    attachment_ = 0;
    connected_ = false;
}

void Database::ReleaseAbandoned() noexcept {
    // The client library keeps its record of a forgotten attachment and crashes at process exit
    // over one whose network connection is gone, so the record is released here. Over a lost
    // connection this reaches no server.
    if (abandoned_ != detail::ApiHandle{}) {
        ISC_STATUS_ARRAY ignored{};
        api_->detach_database(ignored, &abandoned_);
        abandoned_ = {};
    }
}

void Database::RequireOpen() const {
    if (!connected_) {
        throw Error(name_ + ": Cannot perform operation -- DB is not open.");
    }
}

void Database::RaiseServerError(std::string_view sender, std::intptr_t* status) const {
    detail::ServerError error = detail::DescribeServerError(*api_, sender, status);
    if (error_handler_ != nullptr) {
        error_handler_->Handle(error);
    }
    throw Error(detail::Win1251ToUtf8(error.text), error.sql_code, error.engine_code);
}

void Database::Register(Transaction* transaction) {
    transactions_.push_back(transaction);
}

void Database::Unregister(Transaction* transaction) {
    Remove(transactions_, transaction);
}

void Database::Register(detail::Statement* statement) {
    statements_.push_back(statement);
}

void Database::Unregister(detail::Statement* statement) {
    Remove(statements_, statement);
}

namespace detail {

void MarkAllConnectionsClosed() noexcept {
    for (Database* database : AllConnections()) {
        if (database->connected_) {
            database->Forget();
        }
    }
}

}  // namespace detail

void CloseAllConnections() noexcept {
    for (Database* database : AllConnections()) {
        database->Close();
    }
}

}  // namespace db
