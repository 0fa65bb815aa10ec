#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ui/application.h"

namespace ui {

// The text the default error report shows for an error message: a "." is appended when the
// message is not empty and its last byte is above "." (so letters, digits and most signs get
// one; ".", "!", "'", ")" and a space keep the message as it is).
std::string WithFullStop(std::string_view message);

// Runs an event handler for the window system. No error ever leaves it: whatever the handler
// raises goes to the application's default error report, and the caller carries on. An empty
// handler does nothing.
void RunHandler(Application& application, const std::function<void()>& handler) noexcept;

}  // namespace ui
