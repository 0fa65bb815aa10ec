#pragma once

#include <functional>

#include "ui/application.h"

namespace ui {

// Runs an event handler for the toolkit. No error ever leaves it: whatever the handler raises
// goes to the application's default error report, and the caller carries on. An empty handler
// does nothing.
void RunHandler(Application& application, const std::function<void()>& handler) noexcept;

}  // namespace ui
