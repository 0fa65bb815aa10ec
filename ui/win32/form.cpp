#include <algorithm>
#include <stdexcept>

#include "ui/form.h"
#include "ui/win32/form_window.h"
#include "ui/win32/window.h"

namespace ui {

namespace {

constexpr wchar_t kFormClass[] = L"VortalonForm";

// Caption bar with the system menu and the close button only; no sizing border. The modal
// dialog frame keeps the caption bar free of an icon. The form's background is never painted
// over its controls.
constexpr DWORD kDialogFrame =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kDialogFrameEx = WS_EX_DLGMODALFRAME;

// Top-left corner that centres a window of the given size on the screen (the whole screen, task
// bar included): integer halves, never off its top or left edge.
POINT CentredOnScreen(const RECT& window) {
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    return POINT{std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2),
                 std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2)};
}

}  // namespace

Win32Form::Win32Form(Form& form)
    : form_(form), background_(CreateSolidBrush(GetSysColor(COLOR_BTNFACE))) {
    RegisterWindowClass(kFormClass, Procedure);
    window_ = CreateWindowExW(kDialogFrameEx, kFormClass, L"", kDialogFrame, CW_USEDEFAULT,
                              CW_USEDEFAULT, 0, 0, ApplicationWindow(form.GetApplication()),
                              nullptr, GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) {
        DeleteObject(background_);
        throw std::runtime_error("The window cannot be created");
    }
}

Win32Form::~Win32Form() {
    for (Win32Clock* clock : clocks_) {
        clock->Detach();
    }
    DestroyWindow(window_);
    DeleteObject(background_);
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
}

LRESULT CALLBACK Win32Form::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = StateOf<Win32Form>(window, message, lparam);
    if (self == nullptr) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
    switch (message) {
        case WM_DESTROY:
            self->RemoveName();
            return DefWindowProcW(window, message, wparam, lparam);
        case WM_CLOSE:
            // The window stays until the loop ends.
            RequestEndOnClose(self->form_);
            return 0;
        case WM_ERASEBKGND:
            self->EraseBackground(reinterpret_cast<HDC>(wparam));
            return 1;
        case WM_TIMER:
            self->DeliverTick(wparam);
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

void Win32Form::EraseBackground(HDC device) const {
    RECT client{};
    GetClientRect(window_, &client);
    FillRect(device, &client, background_);
}

void Win32Form::DeliverTick(UINT_PTR id) const {
    const auto found = std::find_if(clocks_.begin(), clocks_.end(),
                                    [id](const Win32Clock* clock) { return clock->Id() == id; });
    if (found != clocks_.end()) {
        (*found)->Deliver();
    }
}

void Win32Form::SetName(std::string_view name) {
    // A window property named after the form, for tools and tests that look for the form's
    // window from outside the program. It is a label, not state: the backend never reads it
    // (its state lives in GWLP_USERDATA), and a property is what any process can ask for by
    // name, where the window's text is its caption. It goes with the window (WM_DESTROY).
    RemoveName();
    name_ = Widen(name);
    SetPropW(window_, name_.c_str(), window_);
}

void Win32Form::RemoveName() {
    if (!name_.empty()) {
        RemovePropW(window_, name_.c_str());
        name_.clear();
    }
}

void Win32Form::SetCaption(std::string_view caption) {
    SetWindowTextW(window_, Widen(caption).c_str());
}

void Win32Form::SetClientSize(Size size) {
    RECT frame{0, 0, Scaled(size.width), Scaled(size.height)};
    AdjustWindowRectEx(&frame, kDialogFrame, FALSE, kDialogFrameEx);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::SetColor(Color color) {
    HBRUSH brush = CreateSolidBrush(RGB(color.red, color.green, color.blue));
    if (brush == nullptr) {
        throw std::runtime_error("The window's colour cannot be set");
    }
    DeleteObject(background_);
    background_ = brush;
    InvalidateRect(window_, nullptr, TRUE);
}

void Win32Form::SetFont(const Font& font) {
    // The font's height in pixels follows the display's setting, as the layout does.
    HDC screen = GetDC(nullptr);
    const int height = -MulDiv(font.points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    HFONT created = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH, Widen(font.family).c_str());
    if (created == nullptr) {
        throw std::runtime_error("The window's font cannot be made");
    }
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(created), FALSE);
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
    font_ = created;
}

void Win32Form::CentreOnScreen() {
    RECT frame{};
    GetWindowRect(window_, &frame);
    const POINT corner = CentredOnScreen(frame);
    SetWindowPos(window_, nullptr, corner.x, corner.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::Show() {
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
}

Win32Form& Win32FormOf(const Form& form) {
    return static_cast<Win32Form&>(NativeOf(form));
}

std::unique_ptr<NativeForm> MakeNativeForm(Form& form) {
    return std::make_unique<Win32Form>(form);
}

}  // namespace ui
