#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "db/detail/api_handle.h"
#include "db/detail/client_api.h"

namespace db::detail {

// What one connection shares with its transactions and statements: the bound client library,
// the attachment's handle and dialect, and the handles of the transactions and statements that
// live. The connection implements the two checks, so that they raise the layer's own errors.
class Attachment {
  public:
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    // Only while open.
    const ClientApi& Api() const { return api_; }
    ApiHandle& Handle() { return handle_; }
    bool IsOpen() const { return handle_ != ApiHandle{}; }
    // 3 until a database of a lower dialect is opened; then that one.
    unsigned short Dialect() const { return dialect_; }

    // Raises the layer's "not open" error unless open.
    virtual void RequireOpen() const = 0;
    // Nothing when `status` holds no error. Otherwise raises it as sent by `sender`, after the
    // loss of the database with the attachment forgotten first.
    virtual void Check(std::intptr_t* status, std::string_view sender) = 0;

    // A transaction's or a statement's handle, from its creation to its destruction: ending or
    // forgetting the attachment ends or forgets it too.
    void AddTransaction(ApiHandle& handle) { transactions_.push_back(&handle); }
    void RemoveTransaction(ApiHandle& handle) { std::erase(transactions_, &handle); }
    void AddStatement(ApiHandle& handle) { statements_.push_back(&handle); }
    void RemoveStatement(ApiHandle& handle) { std::erase(statements_, &handle); }

  protected:
    Attachment() = default;
    ~Attachment() = default;

    ClientApi api_{};  // once a client library is loaded
    ApiHandle handle_{};
    unsigned short dialect_ = 3;
    // In the order they were made. The connection ends them before it detaches, whatever order
    // their owners go in, and forgets them with a lost attachment, whose handles the client
    // library has already let go.
    std::vector<ApiHandle*> transactions_;
    std::vector<ApiHandle*> statements_;
};

}  // namespace db::detail
