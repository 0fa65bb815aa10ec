#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/api_handle.h"

namespace db {

class ErrorHandler;
class Transaction;
class DataSet;

namespace detail {
struct ClientApi;
class Statement;
// Marks every open connection of the process closed without contacting the server: its
// attachment, transactions and statements are forgotten.
void MarkAllConnectionsClosed() noexcept;
}  // namespace detail

// The connection: one attachment to one database through the Firebird client library, which is
// loaded from the file LibraryName names at the first connect. No login prompt, no idle timer,
// no reconnection. The transactions and statements that use it must not outlive it.
class Database {
  public:
    // `name`: the full name errors carry, e.g. "Form1.pFIBDatabase12".
    explicit Database(std::string name);
    // Closes the connection as at program exit.
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& Name() const { return name_; }

    // Only recorded; the library is loaded when the connection is made.
    void SetLibraryName(std::string path) { library_name_ = std::move(path); }
    const std::string& LibraryName() const { return library_name_; }
    // Passed unchanged to the client library on attaching.
    void SetDBName(std::string name) { db_name_ = std::move(name); }
    const std::string& DBName() const { return db_name_; }

    // Edit the "user_name" and "password" entries of DBParams in place; the empty text removes
    // the entry.
    void SetUserName(std::string_view user_name);
    void SetPassword(std::string_view password);
    const std::vector<std::string>& DBParams() const { return params_; }

    // 3 until a connect finds a database of a lower dialect; then that one.
    int SQLDialect() const { return sql_dialect_; }

    // true: connects, nothing when already connected. false: closes the connection as at program
    // exit (rolls back what is active, releases statements, detaches); never raises.
    void SetConnected(bool connected);
    bool Connected() const { return connected_; }

    // The hook that sees the server's errors first; none by default.
    void SetErrorHandler(const ErrorHandler* handler) { error_handler_ = handler; }

  private:
    friend class Transaction;
    friend class DataSet;
    friend class detail::Statement;
    friend void detail::MarkAllConnectionsClosed() noexcept;
    friend void CloseAllConnections() noexcept;

    void Connect();
    void Attach(const detail::ClientApi& api);
    void AdoptDatabaseDialect();
    void Close() noexcept;
    bool AttachmentAnswers() noexcept;
    void Forget() noexcept;
    void ReleaseAbandoned() noexcept;

    // For the transactions and statements of this connection.
    const detail::ClientApi& Api() const { return *api_; }
    detail::ApiHandle* Attachment() { return &attachment_; }
    unsigned short Dialect() const { return static_cast<unsigned short>(sql_dialect_); }
    // Raises "<name>: Cannot perform operation -- DB is not open." unless connected.
    void RequireOpen() const;
    // Raises the error of a failed call as sent by `sender`, after the error hook has seen it.
    [[noreturn]] void RaiseServerError(std::string_view sender, std::intptr_t* status) const;
    void Register(Transaction* transaction);
    void Unregister(Transaction* transaction);
    void Register(detail::Statement* statement);
    void Unregister(detail::Statement* statement);

    std::string name_;
    std::string library_name_;
    std::string db_name_;
    std::vector<std::string> params_;
    int sql_dialect_ = 3;
    const ErrorHandler* error_handler_ = nullptr;

    std::unique_ptr<detail::ClientApi> api_;
    detail::ApiHandle attachment_{};
    bool connected_ = false;
    // The attachment last forgotten without contacting the server, until it is released.
    detail::ApiHandle abandoned_{};
    std::vector<Transaction*> transactions_;
    std::vector<detail::Statement*> statements_;
};

// Program exit: closes every open connection of the process as ~Database does. Harmless to call
// more than once.
void CloseAllConnections() noexcept;

}  // namespace db
