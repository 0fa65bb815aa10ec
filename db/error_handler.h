#pragma once

#include <functional>
#include <string>
#include <utility>

namespace db {

namespace detail {
struct ServerError;
}

// The error hook: sees every error that the server reports before it reaches the caller, and
// never suppresses one. An exception raised by the database's own triggers or procedures (SQL
// code -836) is cut down to the exception's message. When the database is shut down or the
// network connection is lost, it calls `on_lost_connection`, with which the owner of the
// connections marks them all closed.
class ErrorHandler {
  public:
    ErrorHandler(std::string name, std::function<void()> on_lost_connection)
        : name_(std::move(name)), on_lost_connection_(std::move(on_lost_connection)) {}

    const std::string& Name() const { return name_; }

    void Handle(detail::ServerError& error) const;

  private:
    std::string name_;
    std::function<void()> on_lost_connection_;
};

}  // namespace db
