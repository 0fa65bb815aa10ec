#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace ui {

class Application;
class Form;
class NativeClock;  // the window system's clock, made by the backend (ui/backend.h)

// A repeating timer of a form, disabled when created, interval 1000 ms. It is armed while it is
// enabled, has an interval above 0 and a tick handler; changing any of the three re-arms it
// from that moment. A tick is a low-priority message: it is delivered only when no other
// message waits, never after the application's end request, and at most one waits at a time.
// Errors of the handler go to the default error report.
//
// Use: `Timer start{form}; start.SetOnTimer([this] { start.SetEnabled(false); ... });`
// and `start.SetEnabled(true)` to arm it.
class Timer {
  public:
    explicit Timer(Form& owner);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void SetEnabled(bool enabled);
    void SetInterval(int milliseconds);
    void SetOnTimer(std::function<void()> handler);

    // The component's name (as "StartTimer"), by which tools and tests find its clock where the
    // window system names clocks.
    void SetName(std::string_view name);

  private:
    void Rearm();
    void Tick();

    Application& application_;
    std::function<void()> on_timer_;
    int interval_ = 1000;
    bool enabled_ = false;
    bool armed_ = false;
    std::unique_ptr<NativeClock> clock_;
};

}  // namespace ui
