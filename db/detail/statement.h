#pragma once

#include <ibase.h>

#include <cstddef>
#include <string>
#include <vector>

#include "db/detail/api_handle.h"

namespace db::detail {

class Attachment;

// An extended SQL descriptor area (XSQLDA) with room for its variables and their null flags.
class SqlArea {
  public:
    SqlArea() { Reserve(1); }

    XSQLDA* get() { return reinterpret_cast<XSQLDA*>(storage_.data()); }
    const XSQLDA* get() const { return reinterpret_cast<const XSQLDA*>(storage_.data()); }
    std::size_t Count() const { return static_cast<std::size_t>(get()->sqld); }
    XSQLVAR& operator[](std::size_t index) { return get()->sqlvar[index]; }
    short& NullFlag(std::size_t index) { return null_flags_[index]; }

    // After a describe into it: false when some variables found no room; it has made room for
    // them then, and the describe must be repeated.
    bool HadRoom();

  private:
    void Reserve(std::size_t capacity);

    std::vector<std::max_align_t> storage_;
    std::vector<short> null_flags_;
};

// The server statement behind the reading cursor and the update statement. It owns its handle:
// destroyed, it drops the statement on the server, quietly. After the connection's Close or the
// loss of the database it holds nothing there. Its errors carry the sender's name. It runs in the
// transaction whose handle it is given, started by its owner.
class Statement {
  public:
    // What preparing describes: a SELECT's result columns, or the parameters of any other
    // statement.
    enum class Kind { Select, NotSelect };

    Statement(Attachment& attachment, std::string sender, Kind kind);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Prepares `sql` in `transaction` unless prepared. A SELECT's result columns get buffers for
    // Fetch to fill.
    void Prepare(ApiHandle& transaction, const std::string& sql);
    SqlArea& Columns() { return columns_; }
    SqlArea& Parameters() { return parameters_; }
    // Parameter `index` as the server described it.
    const XSQLVAR& Described(std::size_t index) const { return described_[index]; }

    // Executes with the values in Parameters(); a SELECT opens its cursor.
    void Execute(ApiHandle& transaction);
    // Fetches the next row into Columns(); false when there is none.
    bool Fetch();
    void CloseCursor();
    // Drops the server statement; the next Prepare allocates a new one.
    void Release();

  private:
    void Describe();
    void BindColumnBuffers();

    Attachment& attachment_;
    std::string sender_;
    Kind kind_;
    ApiHandle handle_{};
    bool prepared_ = false;  // valid while the handle is
    SqlArea columns_;
    std::vector<char> column_data_;
    SqlArea parameters_;
    std::vector<XSQLVAR> described_;
};

}  // namespace db::detail
