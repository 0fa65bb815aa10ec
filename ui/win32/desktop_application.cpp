#include "ui/desktop_application.h"

// commctrl.h needs the window system's types first.
#include <windows.h>

#include <commctrl.h>

#include <stdexcept>

#include "ui/error_text.h"
#include "ui/form.h"
#include "ui/win32/native.h"

namespace ui {

namespace {

constexpr wchar_t kApplicationClass[] = L"VortalonApplication";

// The hidden application window of the one DesktopApplication: the window system's thread
// state holds the rest (message queue, quit flag), so this is all the backend keeps.
HWND application_window = nullptr;

// Started as a minimised (and inactive) window: the shortcut's or the starting program's wish.
bool StartsMinimised() {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 &&
           (startup.wShowWindow == SW_SHOWMINNOACTIVE || startup.wShowWindow == SW_MINIMIZE ||
            startup.wShowWindow == SW_SHOWMINIMIZED);
}

}  // namespace

HWND ApplicationWindow() {
    return application_window;
}

namespace {

// The application window and the state of the message loop.
struct ApplicationState {
    ApplicationState();
    ~ApplicationState();
    ApplicationState(const ApplicationState&) = delete;
    ApplicationState& operator=(const ApplicationState&) = delete;

    void ShowMainForm() {
        Form* form = pending_form;
        pending_form = nullptr;
        if (form != nullptr) {
            form->Show();
        }
    }

    HWND window = nullptr;
    HICON icon = nullptr;
    std::string title;
    bool end_requested = false;
    bool quit_retrieved = false;
    Form* pending_form = nullptr;  // the main form, while the application waits minimised
};

LRESULT CALLBACK ApplicationProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* impl = reinterpret_cast<ApplicationState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (impl != nullptr && message == WM_SYSCOMMAND && (wparam & 0xFFF0) == SC_RESTORE) {
        // Restored from the task bar: the main form is shown now, and its timer armed.
        const LRESULT result = DefWindowProcW(window, message, wparam, lparam);
        impl->ShowMainForm();
        return result;
    }
    if (impl != nullptr && message == WM_CLOSE) {
        // Closing the task-bar entry ends the program as closing the main form does.
        PostQuitMessage(0);
        impl->end_requested = true;
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

ApplicationState::ApplicationState() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    RegisterWindowClass(kApplicationClass, ApplicationProcedure);
    // A popup without size: it has a task-bar entry and shows nothing but that.
    window = CreateWindowExW(0, kApplicationClass, L"",
                             WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                             GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2,
                             0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr) {
        throw std::runtime_error("The application window cannot be created");
    }
    application_window = window;
}

ApplicationState::~ApplicationState() {
    application_window = nullptr;
    DestroyWindow(window);
    if (icon != nullptr) {
        DestroyIcon(icon);
    }
}

}  // namespace

struct DesktopApplication::Impl : ApplicationState {};

DesktopApplication::DesktopApplication(const ApplicationIdentity& identity)
    : impl_(std::make_unique<Impl>()) {
    // The program's icon comes from its resources (the executable's first icon), which the
    // window system shows for the task-bar entry; the PNG copy is for other toolkits.
    static_cast<void>(identity);
    impl_->icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1),
                                                IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    if (impl_->icon != nullptr) {
        SendMessageW(impl_->window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(impl_->icon));
    }
}

DesktopApplication::~DesktopApplication() = default;

void DesktopApplication::SetTitle(std::string_view title) {
    impl_->title = title;
    SetWindowTextW(impl_->window, Widen(title).c_str());
}

void DesktopApplication::ShowMessageBox(std::string_view text, std::string_view caption,
                                        MessageIcon icon) {
    if (impl_->end_requested) {
        // The end request closes every box at once; the operator is not kept waiting.
        return;
    }
    const std::wstring wide_text = Widen(text);
    const std::wstring wide_caption =
        Widen(caption.empty() ? std::string_view(impl_->title) : caption);
    // The box's own loop ends on the quit message of an end request made meanwhile, and posts it
    // again for the application's loop.
    MessageBoxW(nullptr, wide_text.c_str(), wide_caption.c_str(),
                MB_OK | (icon == MessageIcon::Error ? MB_ICONERROR : 0u));
}

void DesktopApplication::ShowException(const std::exception& error) {
    ShowMessageBox(WithFullStop(error.what()), impl_->title, MessageIcon::Error);
}

void DesktopApplication::Terminate() {
    if (impl_->end_requested) {
        return;
    }
    impl_->end_requested = true;
    // The quit message comes after every posted message and input, before any timer tick.
    PostQuitMessage(0);
}

bool DesktopApplication::Terminated() const {
    return impl_->end_requested;
}

void DesktopApplication::ProcessMessages() {
    MSG message{};
    while (!impl_->quit_retrieved && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            impl_->quit_retrieved = true;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void DesktopApplication::Run(Form& main_form) {
    if (StartsMinimised()) {
        // Nothing is shown, and no timer armed, until the operator restores the application.
        impl_->pending_form = &main_form;
        ShowWindow(impl_->window, SW_SHOWMINNOACTIVE);
    } else {
        ShowWindow(impl_->window, SW_SHOWNOACTIVATE);
        main_form.Show();
    }
    MSG message{};
    while (!impl_->quit_retrieved) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            impl_->quit_retrieved = true;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    impl_->pending_form = nullptr;
}

}  // namespace ui
