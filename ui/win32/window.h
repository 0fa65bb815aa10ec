#pragma once

// What the Win32 backend's files share: texts, window classes, the state of our own windows and
// the window of a control.

#include <windows.h>

#include <string>
#include <string_view>

#include "ui/backend.h"
#include "ui/win32/native.h"

namespace ui {

// The program's texts are UTF-8; the window system's are UTF-16.
std::wstring Widen(std::string_view text);

// Pixels laid out for 96 dots per inch, scaled as the form's font: by the ratio of the display's
// line height to the 13 pixels of a line at 96 dots per inch.
int Scaled(int pixels);

// Registers a window class of this program (with the arrow cursor and no background brush) and
// returns its name; registering it again does nothing.
const wchar_t* RegisterWindowClass(const wchar_t* name, WNDPROC procedure);

// Our windows keep a pointer to their state in GWLP_USERDATA, the one place this backend
// attaches state to a window: from WM_NCCREATE on (the creation parameter) until WM_NCDESTROY.
// Returns the state for the message, null before and after.
void* AttachedState(HWND window, UINT message, LPARAM lparam);

template <typename State>
State* StateOf(HWND window, UINT message, LPARAM lparam) {
    return static_cast<State*>(AttachedState(window, message, lparam));
}

// A control's child window on its form. The form's window destroys its children with itself;
// the control destroys its window when it goes first.
class WindowOwner {
  public:
    // `state` is attached to the window for its procedure (see AttachedState).
    WindowOwner(Form& owner, const wchar_t* window_class, DWORD style, void* state = nullptr);
    ~WindowOwner();
    WindowOwner(const WindowOwner&) = delete;
    WindowOwner& operator=(const WindowOwner&) = delete;

    HWND Window() const { return window_; }

  private:
    HWND window_ = nullptr;
};

// What every control does the same way on its window.
template <typename Interface>
class WindowControl : public Interface, public WindowOwner {
  public:
    using WindowOwner::WindowOwner;

    void SetBounds(Rect bounds) override {
        MoveWindow(Window(), Scaled(bounds.left), Scaled(bounds.top), Scaled(bounds.width),
                   Scaled(bounds.height), TRUE);
    }
    // The name is the window's text, where tools and tests find it.
    void SetName(std::string_view name) override { SetWindowTextW(Window(), Widen(name).c_str()); }
};

}  // namespace ui
