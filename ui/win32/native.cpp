/*
 * Reaches through the backend's native objects to the window handles of the application, a form or
 * a control.
 */
#include "ui/win32/native.h"

#include "ui/win32/application_window.h"
#include "ui/win32/form_window.h"
#include "ui/win32/window.h"

namespace ui {

HWND ApplicationWindow(Application& application) {
    NativeApplication* native = NativeOf(application);
    return native != nullptr ? static_cast<Win32Application*>(native)->Window() : nullptr;
}

HWND NativeWindow(const Form& form) {
    return Win32FormOf(form).Window();
}

// A native control that is no WindowOwner ends in std::bad_cast, not a null handle.
HWND NativeWindow(const Control& control) {
    // Every control of this backend keeps its window so.
    return dynamic_cast<const WindowOwner&>(NativeOf(control)).Window();
}

}  // namespace ui
