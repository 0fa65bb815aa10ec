#pragma once

#include <string>

#include "db/api_handle.h"

namespace db {

class Database;
namespace detail {
class Statement;
}

// A transaction on its connection, started with the parameters write, no-wait, record-version,
// read-committed. One left active is rolled back when the connection closes.
class Transaction {
  public:
    // `name`: the full name errors carry, e.g. "Form1.pFIBTransaction1".
    Transaction(Database& database, std::string name);
    // Rolls back a transaction still active on an open connection; never raises.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    const std::string& Name() const { return name_; }
    bool Active() const { return handle_ != detail::ApiHandle{}; }

    // Refused with "<connection>: Cannot perform operation -- DB is not open." on a closed
    // connection. A failed commit or rollback raises and leaves the transaction active.
    void StartTransaction();
    void Commit();
    void Rollback();

  private:
    friend class Database;
    friend class detail::Statement;

    void RequireActive() const;
    // Program exit: rolls back, once more after a failure; forgets the handle if both fail.
    void EndAtExit() noexcept;
    void Forget() noexcept { handle_ = {}; }
    detail::ApiHandle* Handle() { return &handle_; }

    Database& database_;
    std::string name_;
    detail::ApiHandle handle_{};
};

}  // namespace db
