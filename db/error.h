#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace db {

// Every error the database layer raises. what() is the message in UTF-8: the layer's own texts,
// or a server error's three-piece text converted from the connection's character set.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message, int sql_code = 0, std::intptr_t engine_code = 0)
        : std::runtime_error(message), sql_code_(sql_code), engine_code_(engine_code) {}

    // For a server error: its SQL code and its first engine error code; 0 for the layer's own.
    int sql_code() const noexcept { return sql_code_; }
    std::intptr_t engine_code() const noexcept { return engine_code_; }

  private:
    int sql_code_;
    std::intptr_t engine_code_;
};

}  // namespace db
