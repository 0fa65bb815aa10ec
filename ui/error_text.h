#pragma once

#include <string>
#include <string_view>

namespace ui {

// The text the default error report shows for an error message: a "." is appended when the
// message is not empty and its last byte is above "." (so letters, digits and most signs get
// one; ".", "!", "'", ")" and a space keep the message as it is).
std::string WithFullStop(std::string_view message);

}  // namespace ui
