#pragma once

// Win32 backend only: the windows behind forms and controls, and what the backend's files share.

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/application.h"
#include "ui/control.h"
#include "ui/form.h"

namespace ui {

// The program's texts are UTF-8; the window system's are UTF-16.
std::wstring Widen(std::string_view text);

// Pixels laid out for 96 dots per inch, scaled as the form's font: by the ratio of the display's
// line height to the 13 pixels of a line at 96 dots per inch.
int Scaled(int pixels);

// Registers a window class of this program (with the arrow cursor and no background brush) and
// returns its name; registering it again does nothing.
const wchar_t* RegisterWindowClass(const wchar_t* name, WNDPROC procedure);

// The hidden application window that owns every form (its caption is the task-bar text), or
// null when no DesktopApplication exists.
HWND ApplicationWindow();

// A form's window and what its window procedure needs.
struct FormState {
    explicit FormState(Application& owner);
    ~FormState();
    FormState(const FormState&) = delete;
    FormState& operator=(const FormState&) = delete;

    Application& application;
    HWND window = nullptr;
    HBRUSH background = nullptr;
    HFONT font = nullptr;
    bool centred = false;
    std::function<void()> on_show;
    std::vector<NativeTimer*> timers;  // the form's live timers, by which WM_TIMER finds them
};

struct Form::Impl : FormState {
    using FormState::FormState;
};

// A control's child window on its form. The form's window destroys its children with itself;
// the control destroys its window when it goes first.
class NativeControl {
  public:
    NativeControl(Form& owner, const wchar_t* window_class, DWORD style);
    virtual ~NativeControl();
    NativeControl(const NativeControl&) = delete;
    NativeControl& operator=(const NativeControl&) = delete;

    HWND Window() const { return window_; }

    static FormState& ImplOf(const Form& form);
    static NativeControl& Of(const Control& control);

  private:
    HWND window_ = nullptr;
};

// Both the form window's HWND and a control's, for tests that look at them.
HWND NativeWindow(const Form& form);
HWND NativeWindow(const Control& control);

}  // namespace ui
