#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "ui/application.h"
#include "ui/geometry.h"

namespace ui {

class NativeForm;  // the window behind a form, made by the backend (ui/backend.h)

// A top-level window with a fixed dialog frame (caption bar with the system menu and the close
// button only; no minimise or maximise button; not resizable by the operator).
//
// Use: derive the window class from Form (or hold one), create its controls with the form as
// owner in the order they are drawn (later controls are drawn over earlier ones), set the
// caption, client size, colour and font, and assign OnShow. DesktopApplication::Run shows it.
// Closing the window (close button, system menu, Alt+F4) makes the application's end request
// and leaves the window on screen until the message loop has ended.
class Form {
  public:
    explicit Form(Application& application);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    Application& GetApplication() const;

    // The form's name (as "MainWindow"), by which tools and tests find its window.
    void SetName(std::string_view name);

    void SetCaption(std::string_view caption);

    // The client area; the frame is added around it.
    void SetClientSize(Size size);

    void SetColor(Color color);

    void SetFont(const Font& font);

    // Runs OnShow, centres the window on its screen the first time, then makes it visible.
    void Show();

    // Runs while the window is about to be shown, before it becomes visible. Errors go to the
    // default error report.
    void SetOnShow(std::function<void()> handler);

  private:
    friend NativeForm& NativeOf(const Form& form);
    Application& application_;
    std::function<void()> on_show_;
    bool centred_ = false;
    std::unique_ptr<NativeForm> native_;
};

}  // namespace ui
