#pragma once

#include <string>

#include "db/detail/api_handle.h"

namespace db {

class Database;
namespace detail {
class Attachment;
}

// A transaction on its connection, started with the parameters write, no-wait, record-version,
// read-committed. Its server handle belongs to the connection, which rolls it back at program
// exit when it is still active.
class Transaction {
  public:
    // `name`: the full name errors carry, e.g. "Form1.pFIBTransaction1".
    Transaction(Database& database, std::string name);

    const std::string& Name() const { return name_; }
    bool Active() const { return handle_ != detail::ApiHandle{}; }

    // Refused with "<connection>: Cannot perform operation -- DB is not open." on a closed
    // connection.
    void StartTransaction();
    // A full commit. A failed one raises and leaves the transaction active.
    void Commit();

    // For the statements that work in this transaction.
    detail::ApiHandle* Handle() { return &handle_; }

  private:
    detail::Attachment& attachment_;
    std::string name_;
    detail::ApiHandle& handle_;
};

}  // namespace db
