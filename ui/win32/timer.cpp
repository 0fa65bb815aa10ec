#include "ui/timer.h"

#include <algorithm>
#include <stdexcept>

#include "ui/handler_dispatch.h"
#include "ui/win32/native.h"
#include "ui/win32/timer_tick.h"

namespace ui {

namespace {

constexpr int kDefaultInterval = 1000;

}  // namespace

// The window system's timer on the form's window. WM_TIMER is the low-priority message the tick
// must be: the queue makes it only when no other message waits, after a pending quit, and holds
// at most one per timer. A tick that comes when the timer is no longer armed, or after the end
// request, is dropped.
class NativeTimer {
  public:
    explicit NativeTimer(Form& owner) : form_(&NativeControl::ImplOf(owner)) {
        form_->timers.push_back(this);
    }
    ~NativeTimer() {
        if (form_ != nullptr) {
            KillTimer(form_->window, Id());
            std::erase(form_->timers, this);
        }
    }
    NativeTimer(const NativeTimer&) = delete;
    NativeTimer& operator=(const NativeTimer&) = delete;

    void SetEnabled(bool enabled) {
        if (enabled != enabled_) {
            enabled_ = enabled;
            Rearm();
        }
    }

    void SetInterval(int milliseconds) {
        if (milliseconds != interval_) {
            interval_ = milliseconds;
            Rearm();
        }
    }

    void SetOnTimer(std::function<void()> handler) {
        on_timer_ = std::move(handler);
        Rearm();
    }

    void SetName(std::string_view name) { name_ = name; }

    UINT_PTR Id() const { return reinterpret_cast<UINT_PTR>(this); }

    void Deliver() {
        if (armed_ && form_ != nullptr && !form_->application.Terminated()) {
            RunHandler(form_->application, on_timer_);
        }
    }

    void Detach() { form_ = nullptr; }

  private:
    FormState& Owner() const {
        if (form_ == nullptr) {
            throw std::logic_error("The timer's form no longer exists");
        }
        return *form_;
    }

    // Setting the timer again restarts its interval from now.
    void Rearm() {
        FormState& form = Owner();
        KillTimer(form.window, Id());
        armed_ = enabled_ && interval_ > 0 && on_timer_;
        if (armed_ && SetTimer(form.window, Id(), static_cast<UINT>(interval_), nullptr) == 0) {
            armed_ = false;
            throw std::runtime_error("The timer cannot be set");
        }
    }

    FormState* form_;
    std::function<void()> on_timer_;
    std::string name_;
    int interval_ = kDefaultInterval;
    bool enabled_ = false;
    bool armed_ = false;
};

UINT_PTR TimerId(const NativeTimer& timer) {
    return timer.Id();
}

void DeliverTick(NativeTimer& timer) {
    timer.Deliver();
}

void DetachFromForm(NativeTimer& timer) {
    timer.Detach();
}

Timer::Timer(Form& owner) : native_(std::make_unique<NativeTimer>(owner)) {}

Timer::~Timer() = default;

void Timer::SetEnabled(bool enabled) {
    native_->SetEnabled(enabled);
}

void Timer::SetInterval(int milliseconds) {
    native_->SetInterval(milliseconds);
}

void Timer::SetOnTimer(std::function<void()> handler) {
    native_->SetOnTimer(std::move(handler));
}

void Timer::SetName(std::string_view name) {
    native_->SetName(name);
}

}  // namespace ui
