#pragma once

// Answers the message boxes of this thread while it lives, and records what they showed, read
// from the box's own controls. It polls from a thread timer, which the box's own message loop
// dispatches too.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace ui_test {

struct Win32Box {
    std::wstring caption;
    std::wstring text;
    HWND owner = nullptr;
    HICON icon = nullptr;
    int buttons = 0;
    bool window_enabled = false;  // the window the answerer watches, while the box was up
};

class Win32BoxAnswerer {
  public:
    // `on_box` runs while the box is still up.
    explicit Win32BoxAnswerer(HWND watched = nullptr, void (*on_box)(void*) = nullptr,
                              void* context = nullptr);
    ~Win32BoxAnswerer();
    Win32BoxAnswerer(const Win32BoxAnswerer&) = delete;
    Win32BoxAnswerer& operator=(const Win32BoxAnswerer&) = delete;

    const std::vector<Win32Box>& Boxes() const { return boxes_; }

  private:
    static void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD);
    static BOOL CALLBACK Answer(HWND window, LPARAM);

    // A thread timer's procedure has no context of its own.
    static inline Win32BoxAnswerer* current_ = nullptr;
    HWND watched_;
    void (*on_box_)(void*);
    void* context_;
    UINT_PTR timer_;
    std::set<HWND> answered_;
    std::vector<Win32Box> boxes_;
};

}  // namespace ui_test
