#pragma once

#include <exception>
#include <string_view>

namespace ui {

enum class MessageIcon { None, Error };

// The application object as handlers see it: modal boxes, the default error report, the end
// request and the processing of pending messages. All text is UTF-8.
class Application {
  public:
    virtual ~Application() = default;

    // Modal box with one OK button; returns when the operator dismisses it. An empty caption
    // means the application title. While an end request is pending the box closes at once.
    virtual void ShowMessageBox(std::string_view text, std::string_view caption,
                                MessageIcon icon) = 0;

    // The default error report: the error's message (with the full-stop rule) in a modal box
    // captioned with the application title, with the error icon. The program then carries on.
    virtual void ShowException(const std::exception& error) = 0;

    // End request: queued; the message loop ends after the messages already posted and before
    // any timer tick. Returns at once.
    virtual void Terminate() = 0;
    // True from the end request on.
    virtual bool Terminated() const = 0;

    // Lets every pending window message through, then returns.
    virtual void ProcessMessages() = 0;
};

}  // namespace ui
