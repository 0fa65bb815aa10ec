#include <stdexcept>

#include "ui/win32/form_window.h"

namespace ui {

FormClock::FormClock(FormWindow& form, std::function<void()> on_tick)
    : form_(&form), on_tick_(std::move(on_tick)) {
    form.AddClock(*this);
}

FormClock::~FormClock() {
    if (form_ != nullptr) {
        KillTimer(form_->Window(), Id());
        form_->RemoveClock(*this);
    }
}

void FormClock::Reset(int milliseconds, bool run) {
    if (form_ == nullptr) {
        throw std::logic_error("The timer's form no longer exists");
    }
    // Setting the timer again restarts its interval from now.
    KillTimer(form_->Window(), Id());
    if (run && SetTimer(form_->Window(), Id(), static_cast<UINT>(milliseconds), nullptr) == 0) {
        throw std::runtime_error("The timer cannot be set");
    }
}

std::unique_ptr<NativeClock> MakeNativeClock(Form& owner, std::function<void()> on_tick) {
    return std::make_unique<FormClock>(FormWindowOf(owner), std::move(on_tick));
}

}  // namespace ui
