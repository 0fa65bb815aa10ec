#include "db/connection.h"

#include <optional>

#include "db/detail/client_api.h"
#include "db/detail/connect_params.h"
#include "db/error.h"
#include "platform/shared_library.h"

namespace db {

Database::Database(std::string name)
    : name_(std::move(name)), params_(detail::DefaultConnectParams()), attachment_(name_) {}

void Database::SetUserName(std::string_view user_name) {
    detail::SetConnectParam(params_, "user_name", user_name);
}

void Database::SetPassword(std::string_view password) {
    detail::SetConnectParam(params_, "password", password);
}

void Database::SetConnected(bool connected) {
    if (!connected) {
        attachment_.Close();
    } else if (!Connected()) {
        Connect();
    }
}

void Database::Connect() {
    const platform::SharedLibrary* library = platform::SharedLibrary::Load(library_name_);
    const std::optional<detail::ClientApi> api =
        library != nullptr ? detail::BindClientApi(*library) : std::nullopt;
    if (!api) {
        throw Error("Can't load library " + library_name_ + " ");
    }
    attachment_.Open(*api, db_name_, detail::EncodeConnectParams(params_));
}

}  // namespace db
