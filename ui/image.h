#pragma once

#include "ui/control.h"
#include "ui/picture.h"

namespace ui {

// Shows a picture. Stretched, the picture fills the control in both directions; otherwise it is
// drawn once at the top-left corner. With AutoSize the control takes the size of its picture.
//
// Use: `Image banner{form}; banner.SetAutoSize(true); banner.SetPicture(DecodeJpeg(bytes));`
class Image : public Control {
  public:
    explicit Image(Form& owner);

    void SetPicture(const Picture& picture);
    void SetStretch(bool stretch);
    void SetAutoSize(bool auto_size);
};

}  // namespace ui
