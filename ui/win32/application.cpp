// commctrl.h needs the window system's types first.
#include <windows.h>

#include <commctrl.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "ui/desktop_application.h"
#include "ui/error_report.h"
#include "ui/win32/native.h"
#include "ui/win32/support.h"
#include "ui/window.h"

namespace ui {

namespace {

constexpr wchar_t kApplicationClass[] = L"VortalonApplication";

// Started as a minimised, inactive window (the shortcut's or the starting program's wish): the one
// show state that keeps the application in the task bar until the operator restores it. Any
// other, a plain minimised start included, shows the window.
bool StartsMinimised() {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 &&
           startup.wShowWindow == SW_SHOWMINNOACTIVE;
}

// While a box is up, the thread's other visible windows are disabled too, as for any modal
// dialog of the application: the window system disables only the box's owner, and the main
// window, enabled, could be brought over the box and used. Afterwards they are enabled again and
// the window that was active is active again.
class OtherWindowsDisabled {
  public:
    explicit OtherWindowsDisabled(HWND owner) : owner_(owner), active_(GetActiveWindow()) {
        EnumThreadWindows(GetCurrentThreadId(), Disable, reinterpret_cast<LPARAM>(this));
    }
    ~OtherWindowsDisabled() {
        for (HWND window : disabled_) {
            if (IsWindow(window)) {
                EnableWindow(window, TRUE);
            }
        }
        if (active_ != nullptr && IsWindow(active_)) {
            SetActiveWindow(active_);
        }
    }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

  private:
    static BOOL CALLBACK Disable(HWND window, LPARAM context) {
        auto* self = reinterpret_cast<OtherWindowsDisabled*>(context);
        if (window != self->owner_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
            EnableWindow(window, FALSE);
            self->disabled_.push_back(window);
        }
        return TRUE;
    }

    HWND owner_;
    HWND active_;
    std::vector<HWND> disabled_;
};

}  // namespace

// The window system's side of a DesktopApplication: the hidden application window, whose
// task-bar entry stands for the program and which owns the window and the boxes. The thread's
// message queue holds the rest (the quit flag among it).
struct DesktopApplication::Native {
    explicit Native(DesktopApplication& owner) : application(owner) {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        RegisterWindowClass(kApplicationClass, Procedure);
        // A popup without size: it has a task-bar entry and shows nothing but that.
        window =
            CreateWindowExW(0, kApplicationClass, L"",
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                            GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0,
                            0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
        if (window == nullptr) {
            throw std::runtime_error("The application window cannot be created");
        }
        // The program's icon comes from its resources (the executable's first icon), which the
        // window system shows for the task-bar entry; the identity's PNG copy is for other
        // toolkits.
        icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1),
                                             IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
        if (icon != nullptr) {
            SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        }
    }

    ~Native() {
        DestroyWindow(window);
        if (icon != nullptr) {
            DestroyIcon(icon);
        }
    }

    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    static LRESULT CALLBACK Procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
        auto* self = StateOf<Native>(handle, message, lparam);
        if (self != nullptr && message == WM_SYSCOMMAND && (wparam & 0xFFF0) == SC_RESTORE) {
            // Restored from the task bar: the window is shown now, and its start tick armed.
            const LRESULT result = DefWindowProcW(handle, message, wparam, lparam);
            ui::Window* pending = std::exchange(self->pending_window, nullptr);
            if (pending != nullptr) {
                pending->Show();
            }
            return result;
        }
        if (self != nullptr && message == WM_CLOSE) {
            // Closing the task-bar entry ends the program as closing the window does.
            Application& application = self->application;
            RunHandler(application, [&application] { application.Terminate(); });
            return 0;
        }
        return DefWindowProcW(handle, message, wparam, lparam);
    }

    DesktopApplication& application;
    HWND window = nullptr;
    HICON icon = nullptr;
    bool quit_retrieved = false;
    ui::Window* pending_window = nullptr;  // while the application waits minimised
};

DesktopApplication::DesktopApplication(const ApplicationIdentity&)
    : native_(std::make_unique<Native>(*this)) {}

DesktopApplication::~DesktopApplication() = default;

void DesktopApplication::ShowTitle(std::string_view title) {
    SetWindowTextW(native_->window, Widen(title).c_str());
}

void DesktopApplication::ShowBox(std::string_view text, std::string_view caption,
                                 MessageIcon icon) {
    // Owned by the application: the box has no task-bar button of its own and stays over the
    // application's windows. Its own loop ends on the quit message of an end request made
    // meanwhile, and posts it again for the application's loop.
    const OtherWindowsDisabled disabled(native_->window);
    MessageBoxW(native_->window, Widen(text).c_str(), Widen(caption).c_str(),
                MB_OK | (icon == MessageIcon::Error ? MB_ICONERROR : 0u));
}

void DesktopApplication::PostQuit() {
    // The quit message comes after every posted message and input, before any timer tick.
    PostQuitMessage(0);
}

void DesktopApplication::ProcessMessages() {
    // Whether anything waits is one question to the window system; a PeekMessage that finds
    // nothing asks several (under Wine: for the message, the display's events, a wait).
    if (HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0) {
        return;
    }
    // The quit message is kept for Run, which then ends at once.
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            native_->quit_retrieved = true;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void DesktopApplication::Run(ui::Window& window) {
    if (StartsMinimised()) {
        // Nothing is shown, and no tick armed, until the operator restores the application.
        native_->pending_window = &window;
        ShowWindow(native_->window, SW_SHOWMINNOACTIVE);
    } else {
        ShowWindow(native_->window, SW_SHOWNOACTIVATE);
        window.Show();
    }
    MSG message{};
    while (!native_->quit_retrieved) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            native_->quit_retrieved = true;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    native_->pending_window = nullptr;
}

void DesktopApplication::WatchReadable(int, std::function<void()>) {
    throw std::logic_error("this window system watches no file descriptors");
}

HWND ApplicationWindow(Application& application) {
    auto* desktop = dynamic_cast<DesktopApplication*>(&application);
    return desktop != nullptr ? desktop->GetNative().window : nullptr;
}

}  // namespace ui
