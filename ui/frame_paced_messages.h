#pragma once

#include <chrono>
#include <functional>

namespace ui {

class Application;

// Lets an application's pending messages through at most once a display frame, for a loop that
// runs inside a handler and must keep the window answering (the fill pass, after every row). A
// look at the queue costs more than it brings when made thousands of times a second (under Wine
// each one is a round trip to the Wine server); once a frame no operator notices the wait. What
// arrives in between waits for the next look, so an end request, an end signal or a window close
// is answered within a frame, or within the iteration in hand when that takes longer.
//
// Use:
//   ui::FramePacedMessages messages{application};
//   for (...) { DoOneRow(); messages.LetThrough(); }
class FramePacedMessages {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kFrame{16};

    // `now` tells the time; tests give their own clock.
    explicit FramePacedMessages(
        Application& application,
        std::function<Clock::time_point()> now = [] { return Clock::now(); });

    // Application::ProcessMessages when a frame has passed since the last look (the first call
    // always looks); otherwise returns at once.
    void LetThrough();

  private:
    Application& application_;
    std::function<Clock::time_point()> now_;
    Clock::time_point next_look_;
};

}  // namespace ui
