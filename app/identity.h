#pragma once

// How the program presents itself: the application title, and its name and icon for the window
// system.

#include "ui/desktop_application.h"

namespace app {

// The task-bar text, and the caption of message boxes that bring none of their own.
inline constexpr const char* kApplicationTitle = "Ворталон - SQL";

// The program's name (its file's, "vortalon-sql") and the product icon.
ui::ApplicationIdentity ProgramIdentity();

}  // namespace app
