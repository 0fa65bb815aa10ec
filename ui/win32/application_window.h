#pragma once

#include <windows.h>

#include "ui/backend.h"

namespace ui {

// The window system's side of a DesktopApplication: the hidden application window, whose
// task-bar entry stands for the program and which owns every form, and the message loop. The
// thread's message queue holds the rest (the quit flag among it).
class HiddenApplication final : public NativeApplication {
  public:
    explicit HiddenApplication(Application& application);
    ~HiddenApplication() override;
    HiddenApplication(const HiddenApplication&) = delete;
    HiddenApplication& operator=(const HiddenApplication&) = delete;

    HWND Window() const { return window_; }

    void SetTitle(std::string_view title) override;
    void ShowBox(std::string_view text, std::string_view caption, MessageIcon icon) override;
    void PostQuit() override;
    void ProcessMessages() override;
    void Run(Form& main_form) override;

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void ShowPendingForm();

    Application& application_;
    HWND window_ = nullptr;
    HICON icon_ = nullptr;
    bool quit_retrieved_ = false;
    Form* pending_form_ = nullptr;  // the main form, while the application waits minimised
};

}  // namespace ui
