/*
 * Drives a form's clock with a window timer. Each clock registers itself with its form, which
 * looks it up by timer id when WM_TIMER arrives.
 */
#include <stdexcept>

#include "ui/win32/form_window.h"

namespace ui {

Win32Clock::Win32Clock(Win32Form& form, std::function<void()> on_tick)
    : form_(&form), on_tick_(std::move(on_tick)) {
    form.AddClock(*this);
}

Win32Clock::~Win32Clock() {
    if (form_ != nullptr) {
        KillTimer(form_->Window(), Id());
        form_->RemoveClock(*this);
    }
}

void Win32Clock::Reset(int milliseconds, bool run) {
    if (form_ == nullptr) {
        throw std::logic_error("The timer's form no longer exists");
    }
    // Setting the timer again restarts its interval from now.
    KillTimer(form_->Window(), Id());
    // With run false the timer just stays killed. SetTimer reports failure by returning 0.
    if (run && SetTimer(form_->Window(), Id(), static_cast<UINT>(milliseconds), nullptr) == 0) {
        throw std::runtime_error("The timer cannot be set");
    }
}

std::unique_ptr<NativeClock> MakeNativeClock(Form& owner, std::function<void()> on_tick) {
    return std::make_unique<Win32Clock>(Win32FormOf(owner), std::move(on_tick));
}

}  // namespace ui
