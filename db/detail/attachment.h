#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "db/detail/api_handle.h"

namespace db {
class ErrorHandler;
}

namespace db::detail {

struct ClientApi;

// A connection's attachment to its database and the handles of every transaction and statement
// that works in it. It owns those handles, so there is one way to end them all: Close at program
// exit, or Forget after the database went away.
class Attachment {
  public:
    // `connection_name`: the full name of the connection, e.g. "Form1.pFIBDatabase12".
    explicit Attachment(std::string connection_name);
    // Closes as at program exit.
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    // Attaches to `database` with the parameter block `dpb`, then lowers Dialect() to the
    // database's own dialect when that is lower. A failure leaves it closed and raises.
    void Open(const ClientApi& api, const std::string& database, const std::string& dpb);
    bool IsOpen() const { return handle_ != ApiHandle{}; }
    // Raises "<connection>: Cannot perform operation -- DB is not open." unless open.
    void RequireOpen() const;

    // Program exit; never raises. When the attachment still answers, rolls back every active
    // transaction (a second time after a failure), releases every statement and detaches;
    // otherwise it only forgets them.
    void Close() noexcept;
    // Marks it closed without contacting the server: the attachment, its transactions and its
    // statements are forgotten.
    void Forget() noexcept;

    // A place for the handle of a new transaction or statement of this attachment, empty until
    // the client library fills it. It lives as long as the attachment.
    ApiHandle& NewTransactionHandle() { return transactions_.emplace_back(); }
    ApiHandle& NewStatementHandle() { return statements_.emplace_back(); }

    // Only once opened.
    const ClientApi& Api() const { return *api_; }
    ApiHandle* Handle() { return &handle_; }
    // 3 until a database of a lower dialect is opened; then that one.
    unsigned short Dialect() const { return dialect_; }

    void SetErrorHandler(const ErrorHandler* handler) { error_handler_ = handler; }
    // Nothing when `status` holds no error. Otherwise the error hook sees the error as sent by
    // `sender`, and it is raised as a db::Error.
    void Check(std::intptr_t* status, std::string_view sender) const;

  private:
    // The database's SQL dialect; the call's outcome is left in `status`.
    long AskDialect(std::intptr_t* status);
    void Detach(ApiHandle& handle) noexcept;

    std::string connection_name_;
    std::unique_ptr<ClientApi> api_;
    const ErrorHandler* error_handler_ = nullptr;
    unsigned short dialect_ = 3;
    ApiHandle handle_{};
    // An attachment forgotten after the database went away, until it is released.
    ApiHandle forgotten_{};
    std::deque<ApiHandle> transactions_;
    std::deque<ApiHandle> statements_;
};

}  // namespace db::detail
