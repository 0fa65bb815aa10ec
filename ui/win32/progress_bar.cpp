// commctrl.h needs the window system's types first.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "ui/progress_model.h"
#include "ui/win32/window.h"

namespace ui {

namespace {

// The common controls' bar, segmented (not smooth). Its range is the bar's steps and its
// position the drawn step, so that the control hears of the bar only when what it draws
// changes: a message per drawn step, whatever the number of rows.
class Win32ProgressBar final : public WindowControl<NativeProgressBar> {
  public:
    explicit Win32ProgressBar(Form& owner) : WindowControl(owner, PROGRESS_CLASSW, 0) {
        ShowRange();
    }

    void SetBounds(Rect bounds) override {
        WindowControl::SetBounds(bounds);
        model_.SetWidth(Scaled(bounds.width));
        ShowRange();
    }

    void SetMax(int max) override {
        if (model_.SetMax(max)) {
            ShowStep();
        }
    }

    void SetPosition(int position) override {
        if (model_.SetPosition(position)) {
            ShowStep();
        }
    }

    int Position() const override { return model_.Position(); }

  private:
    void ShowRange() {
        // A bar too narrow for a segment still gets a range the control accepts.
        SendMessageW(Window(), PBM_SETRANGE32, 0, std::max(1, model_.Steps()));
        ShowStep();
    }

    void ShowStep() { SendMessageW(Window(), PBM_SETPOS, static_cast<WPARAM>(model_.Step()), 0); }

    ProgressModel model_;
};

}  // namespace

std::unique_ptr<NativeProgressBar> MakeNativeProgressBar(Form& owner) {
    return std::make_unique<Win32ProgressBar>(owner);
}

}  // namespace ui
