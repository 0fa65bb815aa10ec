#pragma once

#include <string>

#include "db/api_handle.h"
#include "db/sql_area.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

namespace db::detail {

// One server statement of a connection: allocated at the first preparation, released when its
// text changes and when the connection closes. Errors carry the sender's name.
class Statement {
  public:
    Statement(Database& database, std::string sender);
    // Releases the server statement when the connection is still open; never raises.
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const std::string& Sender() const { return sender_; }
    bool Prepared() const { return prepared_; }
    bool IsSelect() const;
    bool CursorOpen() const { return cursor_open_; }

    // Prepares `sql` in the connection's dialect within `transaction` and describes its columns
    // and parameters.
    void Prepare(Transaction& transaction, const std::string& sql);
    SqlArea& Columns() { return columns_; }
    SqlArea& Parameters() { return parameters_; }

    // Executes with the values in Parameters(); a SELECT opens its cursor.
    void Execute(Transaction& transaction);
    // Fetches the next row into Columns(); false when there is none.
    bool Fetch();
    void CloseCursor();
    // Drops the server statement; the next use prepares again.
    void Release();

  private:
    friend class db::Database;

    int AskStatementType();
    void ReleaseAtExit() noexcept;
    void Forget() noexcept;

    Database& database_;
    std::string sender_;
    ApiHandle handle_{};
    bool prepared_ = false;
    bool cursor_open_ = false;
    int type_ = 0;
    SqlArea columns_;
    SqlArea parameters_;
};

}  // namespace db::detail
