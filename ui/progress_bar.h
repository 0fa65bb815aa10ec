#pragma once

#include "ui/control.h"

namespace ui {

// A horizontal progress bar drawn in segments, range 0 to Max (100 until set). Position always
// stays within 0 to Max: a larger value leaves the bar full, a negative one empty, and a
// smaller Max pulls Position down with it.
//
// Use: `ProgressBar bar{form}; bar.SetAlign(Align::Bottom); bar.SetBounds({0, 0, 0, 17});`
class ProgressBar : public Control {
  public:
    explicit ProgressBar(Form& owner);

    // Raises std::out_of_range for a negative maximum.
    void SetMax(int max);
    int Max() const;

    void SetPosition(int position);
    int Position() const;
};

}  // namespace ui
