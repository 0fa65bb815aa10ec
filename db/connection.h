#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/detail/attachment.h"

namespace db {

class ErrorHandler;

// The connection: one attachment to one database through the Firebird client library, which is
// loaded from the file LibraryName names at the first connect. No login prompt, no idle timer,
// no reconnection. It owns the server handles of its transactions and statements, so these
// must not outlive it.
class Database {
  public:
    // `name`: the full name errors carry, e.g. "Form1.pFIBDatabase12".
    explicit Database(std::string name);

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
    int SQLDialect() const { return attachment_.Dialect(); }

    // true: connects, nothing when already connected. false: closes the connection as at
    // program exit (rolls back what is active, releases the statements, detaches); never raises.
    void SetConnected(bool connected);
    bool Connected() const { return attachment_.IsOpen(); }
    // After the database went away: marks the connection closed without contacting the server.
    void MarkClosed() noexcept { attachment_.Forget(); }

    // The hook that sees the server's errors first; none by default.
    void SetErrorHandler(const ErrorHandler* handler) { attachment_.SetErrorHandler(handler); }

    // For the layer's transactions and statements.
    detail::Attachment& Attachment() { return attachment_; }

  private:
    void Connect();

    std::string name_;
    std::string library_name_;
    std::string db_name_;
    std::vector<std::string> params_;
    detail::Attachment attachment_;
};

}  // namespace db
