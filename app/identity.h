#pragma once

// How the program presents itself to the window system: its name and icon.

#include "ui/desktop_application.h"

namespace app {

// The program's name (its file's, "vortalon-sql") and the product icon.
ui::ApplicationIdentity ProgramIdentity();

}  // namespace app
