#pragma once

#include <string>

#include "db/detail/api_handle.h"

namespace db {

class Connection;
namespace detail {
class Attachment;
}

// A transaction on its connection, started with the parameters write, no-wait, record-version,
// read-committed. It owns its server handle: destroyed while still active, it is rolled back,
// quietly. After the connection's Close or the loss of the database it is inactive.
class Transaction {
  public:
    // `name`: the sender name its errors carry.
    Transaction(Connection& connection, std::string name);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool Active() const { return handle_ != detail::ApiHandle{}; }
    // Refused with "<connection>: Cannot perform operation -- DB is not open." on a closed
    // connection.
    void Start();
    // A full commit. A failed one raises and leaves the transaction active.
    void Commit();

    // For the layer's statements: the handle to run them in, the transaction started first unless
    // it is active.
    detail::ApiHandle& Started();

  private:
    detail::Attachment& attachment_;
    std::string name_;
    detail::ApiHandle handle_{};
};

}  // namespace db
