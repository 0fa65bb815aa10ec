#pragma once

#include <functional>
#include <memory>
#include <string>

namespace db {

namespace detail {
class Attachment;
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
// WIN1251: no login prompt, no idle timer, no reconnection. Its transactions and statements must
// not outlive it.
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
    bool IsOpen() const;
    // A call for another thread, for a program asked to end while this thread may be stuck in
    // the client library (a server that went silent): it has the library close its side of the
    // attachment open now, so that the call waiting on it returns with an error, and the server
    // rolls back what was not committed. It may be called at any time later, also after the
    // attachment or the connection has gone (the library then refuses the handle). It does
    // nothing when the connection is not open or the library lacks the call.
    std::function<void()> AbandonCall() const;
    // 3 until a database of a lower dialect is opened; then that one.
    unsigned short Dialect() const;

    // How the layer's transactions and statements reach the attachment (db/detail/attachment.h).
    // They register their handles there because Close must end them before it detaches, while
    // their owners still hold them, and a lost database must make them forget dead handles.
    detail::Attachment& Attachment();

  private:
    class State;
    std::unique_ptr<State> state_;
};

}  // namespace db
