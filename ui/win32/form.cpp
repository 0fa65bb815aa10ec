#include "ui/form.h"

#include <algorithm>
#include <stdexcept>

#include "ui/handler_dispatch.h"
#include "ui/win32/native.h"
#include "ui/win32/timer_tick.h"

namespace ui {

namespace {

constexpr wchar_t kFormClass[] = L"VortalonForm";

// Caption bar with the system menu and the close button only; no sizing border. The modal
// dialog frame keeps the caption bar free of an icon.
constexpr DWORD kDialogFrame = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS;
constexpr DWORD kDialogFrameEx = WS_EX_DLGMODALFRAME;

FormState* ImplOfWindow(HWND window) {
    return reinterpret_cast<FormState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    FormState* impl = ImplOfWindow(window);
    if (impl == nullptr) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
    switch (message) {
        case WM_CLOSE:
            // A close is the application's end request; the window stays until the loop ends.
            RunHandler(impl->application, [impl] { impl->application.Terminate(); });
            return 0;
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wparam), &client, impl->background);
            return 1;
        }
        case WM_TIMER: {
            const auto found =
                std::find_if(impl->timers.begin(), impl->timers.end(),
                             [wparam](NativeTimer* timer) { return TimerId(*timer) == wparam; });
            if (found != impl->timers.end()) {
                DeliverTick(**found);
            }
            return 0;
        }
        case WM_NCDESTROY:
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// Top-left corner that centres a window of the given size on the screen's work area: integer
// halves, never off its top or left edge.
POINT CentredOnWorkArea(const RECT& window) {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    return POINT{area.left + std::max(0L, (area.right - area.left - width) / 2),
                 area.top + std::max(0L, (area.bottom - area.top - height) / 2)};
}

}  // namespace

FormState::FormState(Application& owner)
    : application(owner), background(CreateSolidBrush(GetSysColor(COLOR_BTNFACE))) {
    RegisterWindowClass(kFormClass, FormProcedure);
    window =
        CreateWindowExW(kDialogFrameEx, kFormClass, L"", kDialogFrame, CW_USEDEFAULT, CW_USEDEFAULT,
                        0, 0, ApplicationWindow(), nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr) {
        DeleteObject(background);
        throw std::runtime_error("The window cannot be created");
    }
}

FormState::~FormState() {
    for (NativeTimer* timer : timers) {
        DetachFromForm(*timer);
    }
    DestroyWindow(window);
    DeleteObject(background);
    if (font != nullptr) {
        DeleteObject(font);
    }
}

Form::Form(Application& application) : impl_(std::make_unique<Impl>(application)) {}

Form::~Form() = default;

Application& Form::GetApplication() const {
    return impl_->application;
}

void Form::SetName(std::string_view name) {
    // Kept as a window property, where tools and tests find the form by its name.
    SetPropW(impl_->window, Widen(name).c_str(), impl_->window);
}

void Form::SetCaption(std::string_view caption) {
    SetWindowTextW(impl_->window, Widen(caption).c_str());
}

void Form::SetClientSize(Size size) {
    RECT frame{0, 0, Scaled(size.width), Scaled(size.height)};
    AdjustWindowRectEx(&frame, kDialogFrame, FALSE, kDialogFrameEx);
    SetWindowPos(impl_->window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetColor(Color color) {
    HBRUSH brush = CreateSolidBrush(RGB(color.red, color.green, color.blue));
    if (brush == nullptr) {
        throw std::runtime_error("The window's colour cannot be set");
    }
    DeleteObject(impl_->background);
    impl_->background = brush;
    InvalidateRect(impl_->window, nullptr, TRUE);
}

void Form::SetFont(const Font& font) {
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
    SendMessageW(impl_->window, WM_SETFONT, reinterpret_cast<WPARAM>(created), FALSE);
    if (impl_->font != nullptr) {
        DeleteObject(impl_->font);
    }
    impl_->font = created;
}

void Form::Show() {
    RunHandler(impl_->application, impl_->on_show);
    if (!impl_->centred) {
        impl_->centred = true;
        RECT frame{};
        GetWindowRect(impl_->window, &frame);
        const POINT corner = CentredOnWorkArea(frame);
        SetWindowPos(impl_->window, nullptr, corner.x, corner.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(impl_->window, SW_SHOWNORMAL);
    UpdateWindow(impl_->window);
}

void Form::SetOnShow(std::function<void()> handler) {
    impl_->on_show = std::move(handler);
}

}  // namespace ui
