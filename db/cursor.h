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
class Attachment;
class Statement;
}  // namespace detail

// A column of the current row, decoded from the client library's buffer.
struct ColumnValue {
    enum class Kind { Null, Text, Integer, Unreadable };
    Kind kind = Kind::Null;
    std::string text;          // Text: up to its first zero byte, without trailing spaces
    std::int64_t integer = 0;  // Integer
};

// A column of the cursor's current row; valid until the cursor moves.
class Field {
  public:
    Field(const std::string& owner, int index, const ColumnValue& value)
        : owner_(owner), index_(index), value_(value) {}

    // A text column as read; an integer column in decimal; null as the empty text.
    std::string AsString() const;
    // An integer column as a signed 32-bit integer (wider values keep their low 32 bits); null
    // as 0.
    std::int32_t AsInteger() const;

  private:
    [[noreturn]] void RaiseUnreadable(const char* as) const;

    const std::string& owner_;
    int index_;
    const ColumnValue& value_;
};

// The reading cursor: runs a SELECT text in its transaction and delivers the rows in order, one
// fetch per row, forward only. Only text and integer (32- and 64-bit) columns can be read.
class Cursor {
  public:
    // `name`: the sender name its errors carry; its statement's errors carry name + ".SelectQuery".
    Cursor(Connection& connection, Transaction& transaction, std::string name);
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // The SELECT text the next Open runs. Only while closed: discards the prepared statement; the
    // next Open prepares the new text.
    void SetQuery(std::string_view text);

    // Starts the transaction if needed, prepares if needed, opens the cursor and fetches the
    // first row. Nothing when already open.
    void Open();
    // Releases the server cursor; the statement stays prepared and the transaction untouched.
    // Nothing when closed.
    void Close();

    // True after Open of an empty result (the columns then read as null) and after a Next that
    // found no further row (the last row then stays current); also while closed.
    bool AtEnd() const { return at_end_; }
    // Fetches one more row and makes it current; at the end sets AtEnd instead.
    void Next();

    // Column `index` (from 0) of the current row.
    Field Column(int index) const;

  private:
    void RequireActive() const;
    void FetchRow();

    detail::Attachment& attachment_;
    Transaction& transaction_;
    std::string name_;
    std::string query_;
    std::unique_ptr<detail::Statement> statement_;
    bool open_ = false;
    bool at_end_ = true;
    std::vector<ColumnValue> row_;
};

}  // namespace db
