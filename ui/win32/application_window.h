#pragma once

#include <windows.h>

#include "ui/window_system.h"

namespace ui {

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

}  // namespace ui
