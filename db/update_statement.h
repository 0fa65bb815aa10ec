#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class Connection;
class Transaction;
namespace detail {
class Statement;
struct PositionalText;
}  // namespace detail

// The value a named parameter of the update statement is to be executed with. The value stays
// in place until it changes, so that the execution reads it from here.
class ParameterValue {
  public:
    enum class Kind { Null, Int64, Text };

    // Sent as a 64-bit integer; the server converts it to the column's type.
    void SetAsInt64(std::int64_t value) {
        kind_ = Kind::Int64;
        integer_ = value;
    }
    // Sent as its bytes in the connection's character set, unconverted; the empty text is an
    // empty string, except for a parameter the server describes as a number, a date or a time,
    // which it then makes null.
    void SetAsString(std::string_view value) {
        kind_ = Kind::Text;
        text_.assign(value);
    }
    void Clear() { kind_ = Kind::Null; }

    Kind kind() const { return kind_; }
    const std::int64_t& AsInt64() const { return integer_; }
    const std::string& AsString() const { return text_; }

  private:
    Kind kind_ = Kind::Null;
    std::int64_t integer_ = 0;
    std::string text_;
};

// The update statement: runs a parameterised text that returns no rows in its transaction,
// starting the transaction when it is not active and committing it after every successful
// execution. Its text names its parameters as ":name".
class UpdateStatement {
  public:
    // `name`: the sender name its errors carry.
    UpdateStatement(Connection& connection, Transaction& transaction, std::string name);
    ~UpdateStatement();
    UpdateStatement(const UpdateStatement&) = delete;
    UpdateStatement& operator=(const UpdateStatement&) = delete;

    // Replaces the text and drops the prepared statement: the next execution prepares the text
    // again, even when it is unchanged. The parameters are those the new text names, none set
    // (null).
    void SetText(std::string_view text);

    // The value of the parameter `name`, looked up without regard to letter case; raises
    // "Parameter "<name>" does not exist in <statement>" for a name the text does not hold.
    ParameterValue& Parameter(std::string_view name);

    // Starts the transaction if needed, prepares if needed, executes, and commits at once with a
    // full commit. A failed execution or commit raises and rolls nothing back: the transaction
    // stays active, and the next execution runs in it.
    void Execute();

  private:
    void BindParameters();

    Transaction& transaction_;
    std::string name_;
    std::unique_ptr<detail::PositionalText> text_;
    std::vector<ParameterValue> values_;  // the first ones for the names of text_, in order
    std::unique_ptr<detail::Statement> statement_;
};

}  // namespace db
