#pragma once

#include <cstdint>
#include <string>

namespace db::detail {

// One column of a fetched row, decoded from the client library's buffer.
struct ColumnValue {
    enum class Kind { Null, Text, Integer, Real, Other };

    Kind kind = Kind::Null;
    std::string text;          // Text: cut at the first zero byte, trailing spaces removed
    std::int64_t integer = 0;  // Integer: the value is integer * 10^scale
    int scale = 0;
    double real = 0;
    int sql_type = 0;  // Other: the client library's type code
};

}  // namespace db::detail
