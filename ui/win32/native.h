#pragma once

// Win32 backend only: the windows behind the application, forms and controls, for tests and for
// code that has to reach the window system itself.

#include <windows.h>

namespace ui {

class Application;
class Form;
class Control;

// The hidden application window of a DesktopApplication, which owns every form (its caption is
// the task-bar text); null for any other application.
HWND ApplicationWindow(Application& application);

HWND NativeWindow(const Form& form);
HWND NativeWindow(const Control& control);

}  // namespace ui
