#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "ui/jpeg_decoder.h"

namespace ui {

class Application;
class DesktopApplication;
class NativeWindow;  // the window system's side, made by the backend (ui/window_system.h)

// What the window shows besides its fixed layout: the caption, the strip stretched over the top
// band, and the banner drawn over it at its own size.
struct WindowContent {
    std::string_view caption;
    Picture strip;
    Picture banner;
};

// The program's one window: 420 × 160 client pixels (scaled with the display's setting where the
// window system scales), a fixed dialog frame with the close button only, the banner over the
// strip in the top band, a pale-blue band below and a progress bar in segments along the bottom
// edge (range 0 to 100 and position 0 until set). Closing it is the application's end request;
// it stays on screen until the message loop has ended.
//
// Use:
//   Window window{application, {caption, DecodeJpeg(strip), DecodeJpeg(banner)}};
//   window.SetStartTick(1000ms, [&] { ... });
//   application.Run(window);
class Window {
  public:
    Window(DesktopApplication& application, const WindowContent& content);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Application& GetApplication() const;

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
    int BarPosition() const;

    // Arms the start tick, centres the window on its screen the first time, then makes it
    // visible. The message loop calls it (DesktopApplication::Run).
    void Show();

  private:
    friend NativeWindow& NativeOf(const Window& window);
    friend void DeliverStartTick(Window& window) noexcept;

    Application& application_;
    std::function<void()> on_start_;
    std::chrono::milliseconds start_delay_{0};
    bool tick_armed_ = false;
    bool centred_ = false;
    std::unique_ptr<NativeWindow> native_;
};

}  // namespace ui
