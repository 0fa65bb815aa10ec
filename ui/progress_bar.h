#pragma once

#include "ui/control.h"

namespace ui {

// A horizontal progress bar drawn in segments, range 0 to its maximum (100 until set). Position
// always stays within 0 to the maximum: a larger value leaves the bar full, a negative one empty,
// and a smaller maximum pulls the position down with it. The bar is drawn again only when the
// number of filled segments changes (ui/progress_model.h), so a step per row costs next to
// nothing.
//
// Use: `ProgressBar bar{form}; bar.SetBounds({0, 143, 420, 17}); bar.SetMax(rows);`
class ProgressBar : public Control {
  public:
    explicit ProgressBar(Form& owner);

    // Raises std::out_of_range for a negative maximum.
    void SetMax(int max);

    void SetPosition(int position);
    int Position() const;
};

}  // namespace ui
