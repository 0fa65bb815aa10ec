#include "db/connection.h"

#include <optional>

#include "db/detail/client_api.h"
#include "db/detail/connect_params.h"
#include "db/error.h"
#include "platform/file_system.h"
#include "platform/shared_library.h"

namespace db {
namespace {

// A name that the client library opens itself, with its embedded engine, rather than one it
// hands to a server ("host:path", "host/port:path", "inet://..."). On Windows a drive letter's
// colon (C:\...) does not make a server name.
bool IsLocalFileName(std::string_view name) {
#ifdef _WIN32
    if (name.size() >= 2 && name[1] == ':') {
        name.remove_prefix(2);
    }
    if (name.starts_with("\\\\")) {
        return false;  // \\server\path
    }
#endif
    return name.find(':') == std::string_view::npos;
}

}  // namespace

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
    // The embedded engine follows the links of a file name until the stack overflows when they
    // lead back to themselves, so such a name never reaches it.
    if (IsLocalFileName(db_name_) && platform::IsLinkLoop(db_name_)) {
        throw Error(name_ + ": Cannot resolve the database file name " + db_name_);
    }
    attachment_.Open(*api, db_name_, detail::EncodeConnectParams(params_));
}

}  // namespace db
