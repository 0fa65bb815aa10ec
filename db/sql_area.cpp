/*
 * Sizes an XSQLDA to fit what a describe reports and gives its variables memory to point into. The
 * area starts with room for one variable. After a describe Grow enlarges it if needed, and then
 * BindBuffers readies it for fetched columns, or RememberDescription and later SetData for
 * parameters.
 */
#include "db/sql_area.h"

#include <cstring>

namespace db::detail {

SqlArea::SqlArea() {
    Allocate(1);
}

void SqlArea::Allocate(short capacity) {
    // XSQLDA already contains one XSQLVAR, so this leaves one to spare.
    const std::size_t bytes = sizeof(XSQLDA) + static_cast<std::size_t>(capacity) * sizeof(XSQLVAR);
    const std::size_t blocks = (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    storage_ = std::make_unique<std::max_align_t[]>(blocks);
    std::memset(storage_.get(), 0, blocks * sizeof(std::max_align_t));
    get()->version = SQLDA_VERSION1;
    get()->sqln = capacity;
}

bool SqlArea::Grow() {
    if (get()->sqld <= get()->sqln) {
        return false;
    }
    // The new area is zeroed, so the old description is lost: sqld 5 with sqln 1 becomes sqln 5
    // with sqld 0.
    Allocate(get()->sqld);
    return true;
}

void SqlArea::BindBuffers() {
    const std::size_t count = Count();
    buffers_.assign(count, {});
    nulls_ = std::make_unique<short[]>(count + 1);
    for (std::size_t i = 0; i < count; ++i) {
        XSQLVAR& var = Var(i);
        // A varying text starts with its two-byte length.
        buffers_[i].assign(static_cast<std::size_t>(var.sqllen) + 2, 0);
        var.sqldata = buffers_[i].data();
        var.sqlind = &nulls_[i];
    }
}

void SqlArea::RememberDescription() {
    const std::size_t count = Count();
    described_.assign(get()->sqlvar, get()->sqlvar + count);
    buffers_.assign(count, {});
    nulls_ = std::make_unique<short[]>(count + 1);
}

void SqlArea::SetData(std::size_t index, std::vector<char> data) {
    // The client library refuses a variable without a data address, even for an empty text.
    if (data.empty()) {
        data.push_back('\0');
    }
    buffers_[index] = std::move(data);
    // RememberDescription must have sized buffers_ and nulls_ for this index.
    Var(index).sqldata = buffers_[index].data();
    Var(index).sqlind = &nulls_[index];
}

}  // namespace db::detail
