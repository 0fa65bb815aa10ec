#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ui/application.h"

namespace ui {

class Window;

// Raised when the window system cannot be reached: on X11, no display is named or the one named
// does not answer. Nothing of the toolkit has been set up then.
class NoWindowSystem : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// How a program presents itself to the window system, besides its title.
struct ApplicationIdentity {
    std::string program_name;                // the window system's name for the program
    std::span<const std::uint8_t> icon_png;  // the application icon as a PNG file; empty: none
};

// The application object of a desktop program: the window system's connection, the message
// loop, the end request and the message boxes. One per process at a time. It reads no
// command-line arguments; when the toolkit is already set up (as in tests) it uses that one.
// Without a window system to reach, making it raises NoWindowSystem.
//
// Use:
//   DesktopApplication application{identity};
//   application.SetTitle("...");
//   Window window{application, content};   // its creator may already make the end request
//   application.Run(window);
//
// The rules are written once (desktop_application.cpp); what the window system does is defined
// once per window system (qt/application.cpp, win32/application.cpp; ui/README.md).
class DesktopApplication final : public Application {
  public:
    explicit DesktopApplication(const ApplicationIdentity& identity = {});
    ~DesktopApplication() override;
    DesktopApplication(const DesktopApplication&) = delete;
    DesktopApplication& operator=(const DesktopApplication&) = delete;

    // Task-bar text, and the caption of boxes that bring none of their own.
    void SetTitle(std::string_view title);

    void ShowMessageBox(std::string_view text, std::string_view caption, MessageIcon icon) override;
    void ShowException(const std::exception& error) override;
    void Terminate() override;
    bool Terminated() const override;
    // Takes messages whatever the end request, so that a window closed during a pass repaints
    // and answers until the pass returns; a quit message retrieved here ends Run at once.
    void ProcessMessages() override;

    // The message loop: shows the window (Window::Show), then dispatches messages until it
    // retrieves the end request (at once when that was made and retrieved before). Errors that
    // handlers raise go to the default error report and the loop goes on.
    void Run(Window& window);

    // Runs `handler` as an event handler (its errors go to the default error report) whenever the
    // file descriptor `descriptor` has data to read, from the message loop, from a box's loop and
    // from ProcessMessages; the handler must read the data. Only where the window system has file
    // descriptors (Qt on POSIX systems); elsewhere it raises std::logic_error.
    void WatchReadable(int descriptor, std::function<void()> handler);

    // The window system's side, which only the window system's own code can use.
    struct Native;
    Native& GetNative() const { return *native_; }

  private:
    // The task-bar entry's text, where the window system shows one.
    void ShowTitle(std::string_view title);
    // Modal to the whole application, centred on the screen, one OK button; never asked for
    // during an end request.
    void ShowBox(std::string_view text, std::string_view caption, MessageIcon icon);
    // Queued behind every message already waiting and ahead of any tick; retrieved while boxes
    // are up, it closes them as if dismissed. Made at most once.
    void PostQuit();

    std::string title_;
    bool end_requested_ = false;
    std::unique_ptr<Native> native_;
};

}  // namespace ui
