#pragma once

#include <string>
#include <utility>

namespace db {

namespace detail {
struct ServerError;
}

// The error hook: sees every error that the server reports before it reaches the caller, and
// never suppresses one. An exception raised by the database's own triggers or procedures (SQL
// code -836) is cut down to the exception's message; a shut-down database or a lost network
// connection marks every open connection of the process closed without contacting the server.
class ErrorHandler {
  public:
    explicit ErrorHandler(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }

    void Handle(detail::ServerError& error) const;

  private:
    std::string name_;
};

}  // namespace db
