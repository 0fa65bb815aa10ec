#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace db {

class Database;
class Transaction;
namespace detail {
class Statement;
}

// A named parameter of the update statement and the value it is to be executed with.
class Param {
  public:
    explicit Param(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    // Sent as a 64-bit integer; the server converts it to the column's type.
    void SetAsInt64(std::int64_t value) { value_ = value; }
    // Sent as its bytes in the connection's character set, unconverted. The empty text is an
    // empty string, except for a parameter the server describes as a number, date or time,
    // which then becomes null.
    void SetAsString(std::string_view value) { value_ = std::string(value); }
    void Clear() { value_ = std::monostate(); }

    // null (never set), a 64-bit integer, or text bytes.
    using Value = std::variant<std::monostate, std::int64_t, std::string>;
    const Value& value() const { return value_; }

  private:
    std::string name_;
    Value value_;
};

// The update statement: runs a parameterised text in its transaction, starting the transaction
// when it is not active and committing it at once after every successful execution.
class Query {
  public:
    // `name`: the full name errors carry, e.g. "Form1.pFIBQuery13".
    Query(Database& database, Transaction& transaction, std::string name);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const std::string& Name() const { return name_; }

    // Each change releases the prepared statement; the next execution prepares the text again,
    // even when it is unchanged. The parameters are those the new text names, none set.
    void ClearSQL();
    void SetSQL(std::string_view text);
    const std::string& SQL() const { return sql_; }

    // Looked up without regard to letter case; raises "Parameter "<name>" does not exist in
    // <statement>" for a name the text does not hold.
    Param& ParamByName(std::string_view name);

    // Starts the transaction if needed, prepares if needed, executes, and commits a non-SELECT
    // at once with a full commit. A failed execution or commit raises and rolls nothing back:
    // the transaction stays active.
    void ExecQuery();
    // Closes the cursor of an executed SELECT; for any other statement nothing reaches the server.
    void Close();
    bool Prepared() const;

  private:
    void ChangeText(std::string_view text);
    void BindParameters();

    Database& database_;
    Transaction& transaction_;
    std::string name_;
    std::string sql_;
    std::string positional_sql_;
    std::vector<Param> params_;
    std::vector<std::size_t> positions_;  // for each positional parameter, its index in params_
    std::unique_ptr<detail::Statement> statement_;
};

}  // namespace db
