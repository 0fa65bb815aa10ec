#include "ui/progress_bar.h"

// commctrl.h needs the window system's types first.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "ui/win32/native.h"

namespace ui {

namespace {

// The common controls' bar, segmented (not smooth). The position is kept here; the control
// hears of it only when the bar it draws changes, so that a pass of many rows costs a message
// only per drawn step.
class ProgressBarWindow final : public NativeControl {
  public:
    explicit ProgressBarWindow(Form& owner) : NativeControl(owner, PROGRESS_CLASSW, 0) {}

    void SetMax(int max) {
        if (max < 0) {
            throw std::out_of_range("Progress bar maximum out of range");
        }
        max_ = max;
        // One step of the control's range per pixel of its width as it is now (the pass sets
        // the maximum once the bar has its place).
        RECT client{};
        GetClientRect(Window(), &client);
        steps_ = std::max(1, static_cast<int>(client.right));
        SendMessageW(Window(), PBM_SETRANGE32, 0, steps_);
        drawn_step_ = -1;
        SetPosition(position_);
    }

    void SetPosition(int position) {
        position_ = std::clamp(position, 0, max_);
        const int step = DrawnStep();
        if (step != drawn_step_) {
            drawn_step_ = step;
            SendMessageW(Window(), PBM_SETPOS, static_cast<WPARAM>(step), 0);
        }
    }
    int Position() const { return position_; }

  private:
    int DrawnStep() const {
        if (max_ == 0) {
            return 0;
        }
        return static_cast<int>(static_cast<long long>(steps_) * position_ / max_);
    }

    int max_ = 100;
    int position_ = 0;
    int steps_ = 100;  // the control's own default range
    int drawn_step_ = 0;
};

}  // namespace

ProgressBar::ProgressBar(Form& owner) : Control(std::make_unique<ProgressBarWindow>(owner)) {}

void ProgressBar::SetMax(int max) {
    static_cast<ProgressBarWindow&>(Native()).SetMax(max);
}

void ProgressBar::SetPosition(int position) {
    static_cast<ProgressBarWindow&>(Native()).SetPosition(position);
}

int ProgressBar::Position() const {
    return static_cast<ProgressBarWindow&>(Native()).Position();
}

}  // namespace ui
