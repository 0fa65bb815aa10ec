/*
 * Converts texts, registers window classes, keeps each window's state pointer and scales lengths
 * to the display.
 */
#include "ui/win32/support.h"

#include <stdexcept>

namespace ui {

std::wstring Widen(std::string_view text) {
    // MultiByteToWideChar fails on a length of zero, so empty text would end in the exception
    // below.
    if (text.empty()) {
        return {};
    }
    const auto size = static_cast<int>(text.size());
    // The first call only measures; with an explicit size the count includes no terminator.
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
    // Stored before the read below, so WM_NCCREATE itself already gets the state.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    // Cleared at the window's last message, so that nothing reaches the state afterwards.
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
    // The line height is rounded first, so results step with it: at 120 dpi 16.25 becomes 16, and
    // 100 pixels become 123, not 125.
    const int line = MulDiv(kLineAt96Dpi, dpi, 96);
    return MulDiv(pixels, line, kLineAt96Dpi);
}

}  // namespace ui
