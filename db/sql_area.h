#pragma once

#include <ibase.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace db::detail {

// An extended SQL descriptor area (XSQLDA) with the buffers its variables point into: the
// columns a statement delivers, or the parameters it takes.
class SqlArea {
  public:
    SqlArea();

    XSQLDA* get() { return reinterpret_cast<XSQLDA*>(storage_.get()); }
    const XSQLDA* get() const { return reinterpret_cast<const XSQLDA*>(storage_.get()); }
    std::size_t Count() const { return static_cast<std::size_t>(get()->sqld); }
    XSQLVAR& Var(std::size_t index) { return get()->sqlvar[index]; }
    const XSQLVAR& Var(std::size_t index) const { return get()->sqlvar[index]; }

    // After a describe: makes room for every variable it reported. True when the area had to
    // grow, so that the describe must be repeated.
    bool Grow();

    // Columns: gives every described variable a data buffer and a null flag.
    void BindBuffers();

    // Parameters: keeps the variables as the server described them, to start every execution
    // from, and gives each a null flag.
    void RememberDescription();
    const XSQLVAR& Described(std::size_t index) const { return described_[index]; }
    // The data of parameter `index`, which then points into it.
    void SetData(std::size_t index, std::vector<char> data);
    short& NullFlag(std::size_t index) { return nulls_[index]; }

  private:
    void Allocate(short capacity);

    std::unique_ptr<std::max_align_t[]> storage_;
    std::vector<XSQLVAR> described_;
    std::vector<std::vector<char>> buffers_;
    std::unique_ptr<short[]> nulls_;
};

}  // namespace db::detail
