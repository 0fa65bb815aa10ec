#pragma once

#include "app/main_window.h"
#include "ui/desktop_application.h"

namespace app {

// The whole run: sets the application title, creates the main window (which runs the start-up
// sequence), runs the message loop until the end request, closes the database connections,
// destroys the window. Returns the exit status, 0 on every path.
int RunProgram(ui::DesktopApplication& application, const Installation& installation);

}  // namespace app
