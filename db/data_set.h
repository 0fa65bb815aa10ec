#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/column_value.h"

namespace db {

class Database;
class Transaction;
namespace detail {
class Statement;
}

// A column of the data set's current row, as the row was when it was read.
class Field {
  public:
    // Text columns without trailing spaces, ending at their first zero byte; numbers in
    // decimal; null as the empty text.
    std::string AsString() const;
    // Integer columns as a signed 32-bit integer (wider values wrap); null as 0.
    std::int32_t AsInteger() const;
    bool IsNull() const { return value_.kind == detail::ColumnValue::Kind::Null; }

  private:
    friend class DataSet;
    Field(std::string owner, int index, detail::ColumnValue value)
        : owner_(std::move(owner)), index_(index), value_(std::move(value)) {}

    [[noreturn]] void RaiseUnreadable(const char* as) const;

    std::string owner_;
    int index_;
    detail::ColumnValue value_;
};

// The reading cursor: runs a SELECT text in its transaction and delivers the rows in order, one
// fetch per row, forward only. Opening starts the transaction when it is not active.
class DataSet {
  public:
    // `name`: the full name, e.g. "Form1.ds"; its statement's errors carry name + ".SelectQuery".
    DataSet(Database& database, Transaction& transaction, std::string name);
    ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    const std::string& Name() const { return name_; }

    // Only while closed: discards the prepared statement; the next Open prepares the new text.
    void SetSelectSQL(std::string_view text);
    const std::string& SelectSQL() const { return select_sql_; }

    // Starts the transaction if needed, prepares if needed, opens the cursor and fetches the
    // first row. Nothing when already open.
    void Open();
    // Releases the server cursor and the current row; the statement stays prepared and the
    // transaction untouched. Nothing when closed.
    void Close();
    bool Active() const { return open_; }

    // True after Open of an empty result and after a Next that found no further row (the last
    // row then stays current); also while closed.
    bool Eof() const { return eof_; }
    // Fetches one more row and makes it current; at the end sets Eof instead.
    void Next();

    // Column `index` (from 0) of the current row.
    Field Fields(int index) const;
    // The number of result columns, known once the text is prepared.
    int FieldCount() const { return column_count_; }

  private:
    void RequireOpen() const;
    void FetchRow();

    Database& database_;
    Transaction& transaction_;
    std::string name_;
    std::string select_sql_;
    std::unique_ptr<detail::Statement> statement_;
    bool open_ = false;
    bool eof_ = true;
    int column_count_ = 0;
    std::vector<detail::ColumnValue> row_;  // empty when no row is current
};

}  // namespace db
