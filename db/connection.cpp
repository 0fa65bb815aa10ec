#include "db/connection.h"

#include <array>
#include <optional>
#include <utility>

#include "db/detail/attachment.h"
#include "db/detail/client_api.h"
#include "db/detail/parameter_block.h"
#include "db/detail/server_error.h"
#include "db/error.h"
#include "platform/file_system.h"
#include "platform/shared_library.h"
#include "platform/text/system_text.h"
#include "platform/text/win1251.h"

#ifndef _WIN32
#include "platform/utf8_character_type.h"
#endif

namespace db {
namespace {

// Windows programs hand the client library names in the ANSI code page, as the library expects
// by default. Elsewhere the names are UTF-8 and the library is told so; Firebird 3 still converts
// a name through the locale's character set on its way to the file system, so Open also gives
// the library a UTF-8 character type for the attachment (platform/utf8_character_type.h).
#ifdef _WIN32
constexpr detail::FileNameText kFileNameText = detail::FileNameText::System;
#else
constexpr detail::FileNameText kFileNameText = detail::FileNameText::Utf8;
#endif

constexpr std::string_view kCannotLoadLibrary = "Can't load library ";
constexpr std::string_view kCannotResolveName = ": Cannot resolve the database file name ";
constexpr std::string_view kNameOutsideCodePage =
    ": The system's code page cannot hold the database file name ";
constexpr std::string_view kNotOpen = ": Cannot perform operation -- DB is not open.";
constexpr int kExceptionSqlCode = -836;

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

// The connection's attachment with its sender name, and a lost attachment until it is let go.
class Connection::State final : public detail::Attachment {
  public:
    explicit State(std::string name) : name_(std::move(name)) {}
    ~State() { Close(); }

    void Open(const ConnectionParameters& parameters);
    void Close() noexcept;
    void RequireOpen() const override;
    void Check(std::intptr_t* status, std::string_view sender) override;

  private:
    // Marks it closed without contacting the server: the attachment, its transactions and its
    // statements are forgotten.
    void Forget() noexcept;
    // The database's SQL dialect; the call's outcome is left in `status`.
    long AskDialect(std::intptr_t* status);
    void Detach(detail::ApiHandle& handle) noexcept;

    std::string name_;
    // An attachment forgotten after the database went away, until the next Open or Close
    // releases it.
    detail::ApiHandle forgotten_{};
};

Connection::Connection(std::string name) : state_(std::make_unique<State>(std::move(name))) {}

Connection::~Connection() = default;

void Connection::Open(const ConnectionParameters& parameters) {
    state_->Open(parameters);
}

void Connection::Close() noexcept {
    state_->Close();
}

bool Connection::IsOpen() const {
    return state_->IsOpen();
}

unsigned short Connection::Dialect() const {
    return state_->Dialect();
}

detail::Attachment& Connection::Attachment() {
    return *state_;
}

void Connection::State::Open(const ConnectionParameters& parameters) {
    if (IsOpen()) {
        return;
    }
#ifndef _WIN32
    // From the library's loading on: it may set up its conversions as it starts.
    const platform::Utf8CharacterType utf8_names;
#endif
    // The client library takes names and passwords in the system's narrow text (the ANSI code
    // page on Windows), the program's texts being UTF-8; the loader takes the program's text.
    const platform::SharedLibrary* library =
        platform::SharedLibrary::Load(parameters.client_library);
    const std::optional<detail::ClientApi> api =
        library != nullptr ? detail::BindClientApi(*library) : std::nullopt;
    if (!api) {
        throw ClientLibraryError(std::string(kCannotLoadLibrary) + parameters.client_library + " ");
    }
    // The embedded engine follows the links of a file name until the stack overflows when they
    // lead back to themselves, so such a name never reaches it.
    const std::string& database = parameters.database;
    if (IsLocalFileName(database) && platform::IsLinkLoop(database)) {
        throw Error(name_ + std::string(kCannotResolveName) + database);
    }
    const detail::ParameterBlock block = detail::MakeParameterBlock(
        platform::text::ToSystemText(parameters.user),
        platform::text::ToSystemText(parameters.password), kFileNameText);
    if (!block.too_long_item.empty()) {
        throw Error("Database parameter \"" + std::string(block.too_long_item) + "\" is too long");
    }
    // A name the code page cannot hold is refused rather than given with "?" or a look-alike
    // letter, which could open another file. It has no other form the Windows client takes: a
    // short (8.3) name would be turned back into the long one in the code page on its way to the
    // file, and the client converts a UTF-8 name to the code page too.
    const std::optional<std::string> database_name = platform::text::ToSystemTextExactly(database);
    if (!database_name) {
        throw Error(name_ + std::string(kNameOutsideCodePage) + database);
    }

    Detach(forgotten_);
    api_ = *api;
    ISC_STATUS_ARRAY status{};
    api_.attach_database(status, 0, database_name->c_str(), &handle_,
                         static_cast<short>(block.bytes.size()), block.bytes.data());
    if (status[1] != 0) {
        handle_ = {};
    }
    Check(status, name_);
    const long database_dialect = AskDialect(status);
    try {
        Check(status, name_);
    } catch (...) {
        Detach(handle_);
        throw;
    }
    if (database_dialect < dialect_) {
        dialect_ = static_cast<unsigned short>(database_dialect);
    }
}

std::function<void()> Connection::AbandonCall() const {
    if (!state_->IsOpen() || state_->Api().cancel_operation == nullptr) {
        return [] {};
    }
    // Values only: the library stays loaded until the process ends, and it looks a handle up
    // in its own table.
    return [cancel = state_->Api().cancel_operation, handle = state_->Handle()]() mutable {
        ISC_STATUS_ARRAY ignored{};
        cancel(ignored, &handle, fb_cancel_abort);
    };
}

void Connection::State::Close() noexcept {
    ISC_STATUS_ARRAY status{};
    if (IsOpen()) {
        AskDialect(status);  // whether the attachment still answers
        if (status[1] != 0) {
            Forget();
        }
    }
    if (IsOpen()) {
        for (detail::ApiHandle* transaction : transactions_) {
            for (int attempt = 0; attempt < 2 && *transaction != detail::ApiHandle{}; ++attempt) {
                api_.rollback_transaction(status, transaction);
            }
            *transaction = {};
        }
        for (detail::ApiHandle* statement : statements_) {
            if (*statement != detail::ApiHandle{}) {
                api_.dsql_free_statement(status, statement, DSQL_drop);
            }
            *statement = {};
        }
        Detach(handle_);
    }
    Detach(forgotten_);
}

void Connection::State::RequireOpen() const {
    if (!IsOpen()) {
        throw Error(name_ + std::string(kNotOpen));
    }
}

void Connection::State::Check(std::intptr_t* status, std::string_view sender) {
    if (status[0] != isc_arg_gds || status[1] == 0) {
        return;
    }
    const int sql_code = static_cast<int>(api_.sqlcode(status));
    std::string text = detail::ServerErrorText(api_, sender, sql_code, status);
    if (sql_code == kExceptionSqlCode) {
        text = detail::CutExceptionText(text);
    }
    if (detail::IsLostConnection(sql_code, status[1])) {
        Forget();
    }
    throw Error(platform::text::Win1251ToUtf8(text), sql_code, status);
}

void Connection::State::Forget() noexcept {
    if (!IsOpen()) {
        return;
    }
    for (detail::ApiHandle* handle : transactions_) {
        *handle = {};
    }
    for (detail::ApiHandle* handle : statements_) {
        *handle = {};
    }
    // The client library keeps its record of the attachment and, over a lost network connection,
    // crashes at process exit unless it is released; the next Open or Close does that. Over a
    // lost connection that reaches no server.
    forgotten_ = std::exchange(handle_, detail::ApiHandle{});
}

long Connection::State::AskDialect(std::intptr_t* status) {
    const char items[] = {isc_info_db_sql_dialect, isc_info_end};
    std::array<char, 16> reply{};
    api_.database_info(status, &handle_, static_cast<short>(sizeof items), items,
                       static_cast<short>(reply.size()), reply.data());
    // The item comes back as its code, a two-byte length and the value. A reply without it comes
    // from a server older than dialects: dialect 1.
    if (status[1] != 0 || reply[0] != isc_info_db_sql_dialect) {
        return 1;
    }
    const long length = api_.vax_integer(&reply[1], 2);
    if (length <= 0 || 3 + static_cast<std::size_t>(length) > reply.size()) {
        return 1;
    }
    return api_.vax_integer(&reply[3], static_cast<short>(length));
}

void Connection::State::Detach(detail::ApiHandle& handle) noexcept {
    if (handle != detail::ApiHandle{}) {
        ISC_STATUS_ARRAY ignored{};
        api_.detach_database(ignored, &handle);
        handle = {};
    }
}

}  // namespace db
