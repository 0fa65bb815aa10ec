#pragma once

// Win32 backend only: the windows behind the application and the window, for tests and for code
// that has to reach the window system itself.

#include <windows.h>

namespace ui {

class Application;
class Window;

// The hidden application window of a DesktopApplication, which owns the window and the boxes
// (its caption is the task-bar text); null for any other application.
HWND ApplicationWindow(Application& application);

HWND WindowHandle(const Window& window);
// The window's progress bar, a common control.
HWND BarHandle(const Window& window);

}  // namespace ui
