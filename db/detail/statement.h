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

// One server statement of a connection, whose handle belongs to the connection's attachment.
// Its errors carry the sender's name.
class Statement {
  public:
    Statement(Attachment& attachment, std::string sender);

    bool Prepared() const { return prepared_ && handle_ != ApiHandle{}; }

    // Prepares a SELECT in `transaction`; its result columns get buffers for Fetch to fill.
    void PrepareCursor(ApiHandle* transaction, const std::string& sql);
    // Prepares a statement that returns no rows in `transaction`, and describes its parameters.
    void PrepareUpdate(ApiHandle* transaction, const std::string& sql);
    SqlArea& Columns() { return columns_; }
    SqlArea& Parameters() { return parameters_; }
    // Parameter `index` as the server described it.
    const XSQLVAR& Described(std::size_t index) const { return described_[index]; }

    // Executes with the values in Parameters(); a SELECT opens its cursor.
    void Execute(ApiHandle* transaction);
    // Fetches the next row into Columns(); false when there is none.
    bool Fetch();
    void CloseCursor();
    // Drops the server statement; the next preparation allocates a new one.
    void Release();

  private:
    void AllocateAndPrepare(ApiHandle* transaction, const std::string& sql, XSQLDA* columns);
    void BindColumnBuffers();
    void Check(ISC_STATUS* status) const;

    Attachment& attachment_;
    std::string sender_;
    ApiHandle& handle_;
    bool prepared_ = false;
    SqlArea columns_;
    std::vector<char> column_data_;
    SqlArea parameters_;
    std::vector<XSQLVAR> described_;
};

}  // namespace db::detail
