#include "ui/win32/window.h"

#include <stdexcept>

#include "ui/win32/form_window.h"

namespace ui {

std::wstring Widen(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const auto size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (length <= 0) {
        throw std::runtime_error("The text is not UTF-8");
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

const wchar_t* RegisterWindowClass(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    window_class.lpszClassName = name;
    // A second registration fails harmlessly: the class is the process's already.
    RegisterClassExW(&window_class);
    return name;
}

void* AttachedState(HWND window, UINT message, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return nullptr;
    }
    return reinterpret_cast<void*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

int Scaled(int pixels) {
    constexpr int kLineAt96Dpi = 13;
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const int line = MulDiv(kLineAt96Dpi, dpi, 96);
    return MulDiv(pixels, line, kLineAt96Dpi);
}

WindowOwner::WindowOwner(Form& owner, const wchar_t* window_class, DWORD style, void* state)
    : window_(CreateWindowExW(0, window_class, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                              0, 0, 0, 0, Win32FormOf(owner).Window(), nullptr,
                              GetModuleHandleW(nullptr), state)) {
    if (window_ == nullptr) {
        throw std::runtime_error("The control's window cannot be created");
    }
    // The window system puts a new child below its older siblings; each control goes over those
    // made before it, and clipped by its siblings, no control paints over one above it.
    SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

WindowOwner::~WindowOwner() {
    if (IsWindow(window_)) {
        DestroyWindow(window_);
    }
}

}  // namespace ui
