// commctrl.h needs the window system's types first.
#include <windows.h>

#include <commctrl.h>

#include <stdexcept>
#include <vector>

#include "ui/desktop_application.h"
#include "ui/handler_dispatch.h"
#include "ui/win32/native.h"
#include "ui/win32/support.h"
#include "ui/window.h"
#include "ui/window_system.h"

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
// task-bar entry stands for the program and which owns the window and the boxes, and the message
// loop. The
// thread's message queue holds the rest (the quit flag among it).
class Win32Application final : public NativeApplication {
  public:
    explicit Win32Application(Application& application);
    ~Win32Application() override;
    Win32Application(const Win32Application&) = delete;
    Win32Application& operator=(const Win32Application&) = delete;

    HWND Window() const { return window_; }

    void SetTitle(std::string_view title) override;
    void ShowBox(std::string_view text, std::string_view caption, MessageIcon icon) override;
    void PostQuit() override;
    void ProcessMessages() override;
    void Run(ui::Window& window) override;

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void ShowPendingWindow();

    Application& application_;
    HWND window_ = nullptr;
    HICON icon_ = nullptr;
    bool quit_retrieved_ = false;
    ui::Window* pending_window_ = nullptr;  // while the application waits minimised
};

Win32Application::Win32Application(Application& application) : application_(application) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    RegisterWindowClass(kApplicationClass, Procedure);
    // A popup without size: it has a task-bar entry and shows nothing but that.
    window_ = CreateWindowExW(0, kApplicationClass, L"",
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                              GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2,
                              0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) {
        throw std::runtime_error("The application window cannot be created");
    }
    // The program's icon comes from its resources (the executable's first icon), which the
    // window system shows for the task-bar entry; the identity's PNG copy is for other toolkits.
    icon_ = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1),
                                          IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    if (icon_ != nullptr) {
        SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    }
}

Win32Application::~Win32Application() {
    DestroyWindow(window_);
    if (icon_ != nullptr) {
        DestroyIcon(icon_);
    }
}

LRESULT CALLBACK Win32Application::Procedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
    auto* self = StateOf<Win32Application>(window, message, lparam);
    if (self != nullptr && message == WM_SYSCOMMAND && (wparam & 0xFFF0) == SC_RESTORE) {
        // Restored from the task bar: the window is shown now, and its start tick armed.
        const LRESULT result = DefWindowProcW(window, message, wparam, lparam);
        self->ShowPendingWindow();
        return result;
    }
    if (self != nullptr && message == WM_CLOSE) {
        // Closing the task-bar entry ends the program as closing the window does.
        Application& application = self->application_;
        RunHandler(application, [&application] { application.Terminate(); });
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void Win32Application::ShowPendingWindow() {
    ui::Window* window = pending_window_;
    pending_window_ = nullptr;
    if (window != nullptr) {
        window->Show();
    }
}

void Win32Application::SetTitle(std::string_view title) {
    SetWindowTextW(window_, Widen(title).c_str());
}

void Win32Application::ShowBox(std::string_view text, std::string_view caption, MessageIcon icon) {
    // Owned by the application: the box has no task-bar button of its own and stays over the
    // application's windows. Its own loop ends on the quit message of an end request made
    // meanwhile, and posts it again for the application's loop.
    const OtherWindowsDisabled disabled(window_);
    MessageBoxW(window_, Widen(text).c_str(), Widen(caption).c_str(),
                MB_OK | (icon == MessageIcon::Error ? MB_ICONERROR : 0u));
}

void Win32Application::PostQuit() {
    // The quit message comes after every posted message and input, before any timer tick.
    PostQuitMessage(0);
}

void Win32Application::ProcessMessages() {
    // Whether anything waits is one question to the window system; a PeekMessage that finds
    // nothing asks several (under Wine: for the message, the display's events, a wait).
    if (HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0) {
        return;
    }
    // Messages are taken whatever the end request, so that a window closed during the pass
    // repaints and answers until the pass returns. The quit message is kept for Run, which then
    // ends at once.
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quit_retrieved_ = true;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Win32Application::Run(ui::Window& window) {
    if (StartsMinimised()) {
        // Nothing is shown, and no tick armed, until the operator restores the application.
        pending_window_ = &window;
        ShowWindow(window_, SW_SHOWMINNOACTIVE);
    } else {
        ShowWindow(window_, SW_SHOWNOACTIVATE);
        window.Show();
    }
    MSG message{};
    while (!quit_retrieved_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            quit_retrieved_ = true;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    pending_window_ = nullptr;
}

std::unique_ptr<NativeApplication> MakeNativeApplication(Application& application,
                                                         const ApplicationIdentity&) {
    return std::make_unique<Win32Application>(application);
}

HWND ApplicationWindow(Application& application) {
    NativeApplication* native = NativeOf(application);
    return native != nullptr ? static_cast<Win32Application*>(native)->Window() : nullptr;
}

}  // namespace ui
