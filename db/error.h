#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace db {

// Every error the database layer raises. what() is the message in UTF-8: the layer's own texts,
// or a server error's three-piece text converted from the connection's character set WIN1251,
// in which the server sends its messages (a trigger's exception text among them) on every
// system, whatever the code page of the machine.
class Error : public std::runtime_error {
  public:
    // One of the layer's own errors.
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    // A server error: its SQL code and the status vector of the failed call, which is copied.
    Error(const std::string& message, int sql_code, const std::intptr_t* status);

    // 0 for the layer's own errors.
    int sql_code() const noexcept { return sql_code_; }
    // The whole status vector as the client library reported it, ending with its end mark
    // (isc_arg_end); empty for the layer's own errors. Its text arguments point into this error.
    const std::vector<std::intptr_t>& status() const noexcept;

  private:
    struct Status;

    int sql_code_ = 0;
    // Shared, so that copies of the error keep the texts the vector points to.
    std::shared_ptr<const Status> status_;
};

// The error of a client library that cannot be loaded, or that lacks an entry point the layer
// calls.
class ClientLibraryError : public Error {
  public:
    using Error::Error;
};

// Whether the failure of Connection::Open, given as what it raised, says nothing about the
// database name it was given: the client library not loaded (the name was never tried), or a
// condition that passes or lies elsewhere: the login refused; the database in use or locked by
// another process; the server unreachable, refusing or not answering; the database shut down or
// of another on-disk structure version; the system out of memory or of file descriptors. Told by
// the client library's error codes, never by its texts. Anything else (no such file, not a
// database, a host name that does not resolve, a failure not known here) may mean that the name
// leads to no usable database.
bool SaysNothingAboutTheDatabaseName(const std::exception_ptr& failure) noexcept;

}  // namespace db
