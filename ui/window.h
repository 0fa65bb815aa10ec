#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "ui/jpeg_decoder.h"
#include "ui/progress_model.h"

namespace ui {

class Application;
class DesktopApplication;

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

// What the window shows besides its fixed layout: the caption, the strip stretched over the top
// band, and the banner drawn over it at its own size.
struct WindowContent {
    std::string_view caption;
    Picture strip;
    Picture banner;
};

// The program's one window: the layout above (scaled with the display's setting where the
// window system scales), a fixed dialog frame with the close button only, and a progress bar in
// segments (range 0 to 100 and position 0 until set). Closing it is the application's end
// request; it stays on screen until the message loop has ended.
//
// Use:
//   Window window{application, {caption, DecodeJpeg(strip), DecodeJpeg(banner)}};
//   window.SetStartTick(1000ms, [&] { ... });
//   application.Run(window);
//
// The rules are written once (window.cpp); the window itself is built once per window system
// (qt/window.cpp, win32/window.cpp; ui/README.md).
class Window {
  public:
    Window(DesktopApplication& application, const WindowContent& content);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Application& GetApplication() const { return application_; }

    // The start tick: `handler` runs once, `delay` after the window is shown (not before it
    // shows), as a low-priority message; a tick once the end request is made is dropped. An empty
    // handler arms nothing. Errors of the handler go to the default error report.
    void SetStartTick(std::chrono::milliseconds delay, std::function<void()> handler);

    // The bar's position always stays within 0 and the maximum: a larger value leaves it full, a
    // negative one empty, and a smaller maximum pulls the position down with it. A negative
    // maximum raises std::out_of_range. The bar is drawn again only when the number of its filled
    // segments changes, so a step per row costs next to nothing.
    void SetBarMax(int max);
    void SetBarPosition(int position);
    int BarPosition() const { return bar_.Position(); }

    // Arms the start tick, centres the window on its screen the first time, then makes it
    // visible. The message loop calls it (DesktopApplication::Run).
    void Show();

    // The window system's side, which only the window system's own code can use.
    struct Native;
    Native& GetNative() const { return *native_; }

  private:
    // What the window system calls: a close of the window (close button, system menu, Alt+F4),
    // and the start tick.
    void RequestEndOnClose() noexcept;
    void DeliverStartTick() noexcept;

    // Defined by the window system. The screen is the whole screen, frame included, and the
    // window never off its top-left. The tick is one low-priority message, made no earlier than
    // `delay` from now and only when no other message waits (so never ahead of the quit
    // message); disarming drops a tick that still waits. The bar is drawn again when its drawn
    // step has changed from `previous_step`.
    void CentreOnScreen();
    void MakeVisible();
    void ArmTick(std::chrono::milliseconds delay);
    void DisarmTick() noexcept;
    void DrawBarStep(int previous_step);

    Application& application_;
    std::function<void()> on_start_;
    std::chrono::milliseconds start_delay_{0};
    bool tick_armed_ = false;
    bool centred_ = false;
    ProgressModel bar_;
    std::unique_ptr<Native> native_;  // last: it is made from the rest
};

}  // namespace ui
