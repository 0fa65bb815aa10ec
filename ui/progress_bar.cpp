/*
 * Forwards range and position to the native bar and keeps no copy, so Position asks the bar for
 * its current value.
 */
#include "ui/progress_bar.h"

#include "ui/backend.h"

namespace ui {

ProgressBar::ProgressBar(Form& owner) : Control(MakeNativeProgressBar(owner)) {}

void ProgressBar::SetMax(int max) {
    NativeAs<NativeProgressBar>().SetMax(max);
}

void ProgressBar::SetPosition(int position) {
    NativeAs<NativeProgressBar>().SetPosition(position);
}

int ProgressBar::Position() const {
    return NativeAs<NativeProgressBar>().Position();
}

}  // namespace ui
