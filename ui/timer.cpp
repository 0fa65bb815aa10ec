#include "ui/timer.h"

#include "ui/backend.h"
#include "ui/form.h"
#include "ui/handler_dispatch.h"

namespace ui {

Timer::Timer(Form& owner)
    : application_(owner.GetApplication()), clock_(MakeNativeClock(owner, [this] { Tick(); })) {
    clock_->Reset(interval_, false);
}

Timer::~Timer() = default;

void Timer::SetEnabled(bool enabled) {
    if (enabled != enabled_) {
        enabled_ = enabled;
        Rearm();
    }
}

void Timer::SetInterval(int milliseconds) {
    if (milliseconds != interval_) {
        interval_ = milliseconds;
        Rearm();
    }
}

void Timer::SetOnTimer(std::function<void()> handler) {
    on_timer_ = std::move(handler);
    Rearm();
}

void Timer::SetName(std::string_view name) {
    clock_->SetName(name);
}

// Arming again restarts the interval from now; a tick still waiting belongs to the old arming
// and goes with it.
void Timer::Rearm() {
    const bool armed = enabled_ && interval_ > 0 && on_timer_;
    armed_ = false;  // stays so when the clock cannot be started
    clock_->Reset(interval_, armed);
    armed_ = armed;
}

// A tick that the clock delivers once the timer is disarmed, or after the end request, is
// dropped.
void Timer::Tick() {
    if (armed_ && !application_.Terminated()) {
        RunHandler(application_, on_timer_);
    }
}

}  // namespace ui
