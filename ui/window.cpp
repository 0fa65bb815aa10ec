#include "ui/window.h"

#include "ui/application.h"
#include "ui/error_report.h"

namespace ui {

void Window::SetStartTick(std::chrono::milliseconds delay, std::function<void()> handler) {
    DisarmTick();
    tick_armed_ = false;
    start_delay_ = delay;
    on_start_ = std::move(handler);
}

void Window::SetBarMax(int max) {
    const int drawn_step = bar_.Step();
    if (bar_.SetMax(max)) {
        DrawBarStep(drawn_step);
    }
}

// Called for every row of a pass: the step is a plain read, and nothing more happens unless it
// changes.
void Window::SetBarPosition(int position) {
    const int drawn_step = bar_.Step();
    if (bar_.SetPosition(position)) {
        DrawBarStep(drawn_step);
    }
}

void Window::Show() {
    if (on_start_ && !tick_armed_) {
        RunHandler(application_, [this] {
            ArmTick(start_delay_);
            tick_armed_ = true;
        });
    }
    if (!centred_) {
        centred_ = true;
        CentreOnScreen();
    }
    MakeVisible();
}

void Window::RequestEndOnClose() noexcept {
    // The window stays on screen until the message loop has ended.
    RunHandler(application_, [this] { application_.Terminate(); });
}

// Disarmed before the handler runs, so the handler runs once whatever it does; a tick that comes
// once disarmed, or after the end request, is dropped.
void Window::DeliverStartTick() noexcept {
    if (!tick_armed_ || application_.Terminated()) {
        return;
    }
    tick_armed_ = false;
    DisarmTick();
    std::function<void()> handler = std::move(on_start_);
    RunHandler(application_, handler);
}

}  // namespace ui
