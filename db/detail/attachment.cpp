#include "db/detail/attachment.h"

#include <array>
#include <utility>

#include "db/detail/client_api.h"
#include "db/detail/server_error.h"
#include "db/error.h"
#include "db/error_handler.h"

namespace db::detail {

Attachment::Attachment(std::string connection_name)
    : connection_name_(std::move(connection_name)) {}

Attachment::~Attachment() {
    Close();
}

void Attachment::Open(const ClientApi& api, const std::string& database, const std::string& dpb) {
    Detach(forgotten_);
    api_ = std::make_unique<ClientApi>(api);
    ISC_STATUS_ARRAY status{};
    api_->attach_database(status, 0, database.c_str(), &handle_, static_cast<short>(dpb.size()),
                          dpb.data());
    if (status[1] != 0) {
        handle_ = {};
    }
    Check(status, connection_name_);
    const long database_dialect = AskDialect(status);
    try {
        Check(status, connection_name_);
    } catch (...) {
        Detach(handle_);
        throw;
    }
    if (database_dialect < dialect_) {
        dialect_ = static_cast<unsigned short>(database_dialect);
    }
}

void Attachment::RequireOpen() const {
    if (!IsOpen()) {
        throw Error(connection_name_ + ": Cannot perform operation -- DB is not open.");
    }
}

void Attachment::Close() noexcept {
    ISC_STATUS_ARRAY status{};
    if (IsOpen()) {
        AskDialect(status);  // whether the attachment still answers
        if (status[1] != 0) {
            Forget();
        }
    }
    if (IsOpen()) {
        for (ApiHandle& transaction : transactions_) {
            for (int attempt = 0; attempt < 2 && transaction != ApiHandle{}; ++attempt) {
                api_->rollback_transaction(status, &transaction);
            }
            transaction = {};
        }
        for (ApiHandle& statement : statements_) {
            if (statement != ApiHandle{}) {
                api_->dsql_free_statement(status, &statement, DSQL_drop);
            }
            statement = {};
        }
        Detach(handle_);
    }
    Detach(forgotten_);
}

void Attachment::Forget() noexcept {
    if (!IsOpen()) {
        return;
    }
    for (ApiHandle& transaction : transactions_) {
        transaction = {};
    }
    for (ApiHandle& statement : statements_) {
        statement = {};
    }
    // The client library keeps its record of the attachment and, over a lost network connection,
    // crashes at process exit unless it is released; the next Open or Close does that. Over a
    // lost connection that reaches no server.
    forgotten_ = std::exchange(handle_, ApiHandle{});
}

void Attachment::Check(std::intptr_t* status, std::string_view sender) const {
    if (status[0] != isc_arg_gds || status[1] == 0) {
        return;
    }
    ServerError error = DescribeServerError(*api_, sender, status);
    if (error_handler_ != nullptr) {
        error_handler_->Handle(error);
    }
    throw Error(Win1251ToUtf8(error.text), error.sql_code, status);
}

long Attachment::AskDialect(std::intptr_t* status) {
    const char items[] = {isc_info_db_sql_dialect, isc_info_end};
    std::array<char, 16> reply{};
    api_->database_info(status, &handle_, static_cast<short>(sizeof items), items,
                        static_cast<short>(reply.size()), reply.data());
    // The item comes back as its code, a two-byte length and the value. A reply without it comes
    // from a server older than dialects: dialect 1.
    if (status[1] != 0 || reply[0] != isc_info_db_sql_dialect) {
        return 1;
    }
    const long length = api_->vax_integer(&reply[1], 2);
    if (length <= 0 || 3 + static_cast<std::size_t>(length) > reply.size()) {
        return 1;
    }
    return api_->vax_integer(&reply[3], static_cast<short>(length));
}

void Attachment::Detach(ApiHandle& handle) noexcept {
    if (handle != ApiHandle{}) {
        ISC_STATUS_ARRAY ignored{};
        api_->detach_database(ignored, &handle);
        handle = {};
    }
}

}  // namespace db::detail
