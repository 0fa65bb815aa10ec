#pragma once

// What the Win32 backend's files share: texts, window classes, the state of our own windows.

#include <windows.h>

#include <string>
#include <string_view>

namespace ui {

// The program's texts are UTF-8; the window system's are UTF-16.
std::wstring Widen(std::string_view text);

// Pixels laid out for 96 dots per inch, scaled by the ratio of the display's line height to the
// 13 pixels of a line at 96 dots per inch.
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

}  // namespace ui
