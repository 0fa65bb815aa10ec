#pragma once

// What a window system provides for the program's window (ui/README.md tells the whole
// contract). The rules that do not depend on the window system are written once in ui/*.cpp;
// a backend folder (qt/, win32/) derives its classes from the interfaces here and defines the
// Make... functions and DecodeJpeg (ui/jpeg_decoder.h). Application code never includes this.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "ui/application.h"

namespace ui {

class Window;
struct ApplicationIdentity;
struct WindowContent;

// The window's layout, in client pixels at 96 dots per inch: the strip stretched over the top
// band, the banner at its own size over it, the pale-blue band, the bar along the bottom edge.
namespace layout {
inline constexpr int kClientWidth = 420;
inline constexpr int kClientHeight = 160;
inline constexpr int kTopBandHeight = 89;
inline constexpr int kBarHeight = 17;
inline constexpr int kBarTop = kClientHeight - kBarHeight;
inline constexpr std::uint8_t kBandRed = 226;  // #E2EBFA, a pale blue
inline constexpr std::uint8_t kBandGreen = 235;
inline constexpr std::uint8_t kBandBlue = 250;
// The names by which tools and tests find the window and its parts.
inline constexpr std::string_view kWindowName = "MainWindow";
inline constexpr std::string_view kBarName = "Progress";
inline constexpr std::string_view kStartTimerName = "StartTimer";
}  // namespace layout

// The window system's connection and message queue.
class NativeApplication {
  public:
    virtual ~NativeApplication() = default;

    // The text of the application's task-bar entry, where the window system shows one.
    virtual void SetTitle(std::string_view title) = 0;

    // A box modal to the whole application, with the text, the caption as given, one OK button
    // and the icon; returns when the operator dismisses it. Never asked for during an end request.
    virtual void ShowBox(std::string_view text, std::string_view caption, MessageIcon icon) = 0;

    // The end request's quit message: retrieved after every message already waiting and before
    // any tick. Retrieved while boxes are up, it closes them as if dismissed. Called at most once.
    virtual void PostQuit() = 0;

    // Dispatches the messages that wait, then returns without waiting for new ones. It goes on
    // taking messages once the quit message has been retrieved (keeping that for Run).
    virtual void ProcessMessages() = 0;

    // Shows the window (Window::Show), then dispatches messages until the quit message is
    // retrieved; returns at once when it was retrieved before.
    virtual void Run(Window& window) = 0;

    // Calls `on_readable` from whatever loop dispatches messages whenever the file descriptor has
    // data to read. Only a window system with file descriptors overrides this default, which
    // raises std::logic_error.
    virtual void WatchReadable(int descriptor, std::function<void()> on_readable);
};

// The window itself. Its close (close button, system menu, Alt+F4) calls RequestEndOnClose and
// leaves the window as it is; its start tick calls DeliverStartTick.
class NativeWindow {
  public:
    virtual ~NativeWindow() = default;

    virtual void CentreOnScreen() = 0;  // the whole screen, frame included; never off its top-left
    virtual void Show() = 0;            // makes the window visible

    // The bar keeps its state in a ProgressModel (ui/progress_model.h) and is drawn again only
    // when the model says that the drawn step changed.
    virtual void SetBarMax(int max) = 0;
    virtual void SetBarPosition(int position) = 0;
    virtual int BarPosition() const = 0;

    // The start tick: one low-priority message, made no earlier than `milliseconds` from now and
    // only when no other message waits (so never ahead of the quit message). Disarming drops a
    // tick that still waits.
    virtual void ArmTick(int milliseconds) = 0;
    virtual void DisarmTick() noexcept = 0;
};

// Defined by the backend. The application is the one whose end request a close of its task-bar
// entry makes, where the window system has one.
std::unique_ptr<NativeApplication> MakeNativeApplication(Application& application,
                                                         const ApplicationIdentity& identity);
std::unique_ptr<NativeWindow> MakeNativeWindow(Window& window, const WindowContent& content);

// Defined once, for the backends.
NativeApplication* NativeOf(Application& application);  // null for any but a DesktopApplication
NativeWindow& NativeOf(const Window& window);
void RequestEndOnClose(Window& window) noexcept;
void DeliverStartTick(Window& window) noexcept;

}  // namespace ui
