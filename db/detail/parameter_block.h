#pragma once

#include <string>
#include <string_view>

namespace db::detail {

// The database parameter block of an attachment: version 1, then the items lc_ctype "WIN1251",
// password and user_name, each as its code, one length byte and the value. An empty value leaves
// its item out; a value loses the spaces and control characters (bytes below 33) at its end.
struct ParameterBlock {
    std::string bytes;
    // The name of the first item whose value is over 255 bytes; the bytes are empty then.
    std::string_view too_long_item;
};

ParameterBlock MakeParameterBlock(std::string_view user, std::string_view password);

}  // namespace db::detail
