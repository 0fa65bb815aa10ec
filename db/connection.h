#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/detail/api_handle.h"

namespace db {

class Cursor;
class Statement;
class Transaction;
namespace detail {
struct ClientApi;
}

// What a connection is opened with, in UTF-8 as every text of the program; the client library
// and its loader get them in the system's narrow text (platform/text/system_text.h).
struct ConnectionParameters {
    std::string client_library;  // the Firebird client library's file, loaded by Open
    std::string database;        // otherwise unchanged
    std::string user;
    std::string password;  // the empty text sends none
};

// One attachment to one database through the Firebird client library, in the character set
// WIN1251: no login prompt, no idle timer, no reconnection. Its transactions and statements
// register with it while they live, so that Close can end them all; they must not outlive it.
class Connection {
  public:
    // `name`: the sender name its errors carry.
    explicit Connection(std::string name);
    // Closes as Close does.
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Loads the client library (once per file name for the process), attaches, and lowers
    // Dialect() to the database's own dialect when that is lower. Nothing when already open. A
    // failure leaves it closed and raises; Open can be repeated.
    void Open(const ConnectionParameters& parameters);
    // The one teardown, at program exit; never raises. When the attachment still answers, rolls
    // back every active transaction (a second time after a failure), drops every statement and
    // detaches; otherwise they are only forgotten.
    void Close() noexcept;
    bool IsOpen() const { return handle_ != detail::ApiHandle{}; }
    // A call for another thread, for a program asked to end while this thread may be stuck in
    // the client library (a server that went silent): it has the library close its side of the
    // attachment open now, so that the call waiting on it returns with an error, and the server
    // rolls back what was not committed. It may be called at any time later, also after the
    // attachment or the connection has gone (the library then refuses the handle). It does
    // nothing when the connection is not open or the library lacks the call.
    std::function<void()> AbandonCall() const;
    // 3 until a database of a lower dialect is opened; then that one.
    unsigned short Dialect() const { return dialect_; }

  private:
    friend class Cursor;
    friend class Statement;
    friend class Transaction;

    // Raises "<name>: Cannot perform operation -- DB is not open." unless open.
    void RequireOpen() const;
    // Nothing when `status` holds no error. Otherwise raises it as a db::Error sent by `sender`:
    // an exception of the database's own code cut down to its message, and after the loss of the
    // database the connection marked closed first.
    void Check(std::intptr_t* status, std::string_view sender);
    // Marks it closed without contacting the server: the attachment, its transactions and its
    // statements are forgotten.
    void Forget() noexcept;
    // The database's SQL dialect; the call's outcome is left in `status`.
    long AskDialect(std::intptr_t* status);
    void Detach(detail::ApiHandle& handle) noexcept;

    std::string name_;
    std::unique_ptr<detail::ClientApi> api_;  // once a client library is loaded
    unsigned short dialect_ = 3;
    detail::ApiHandle handle_{};
    // An attachment forgotten after the database went away, until the next Open or Close
    // releases it.
    detail::ApiHandle forgotten_{};
    // The handles of the live transactions and statements, in the order they were made.
    std::vector<detail::ApiHandle*> transactions_;
    std::vector<detail::ApiHandle*> statements_;
};

}  // namespace db
