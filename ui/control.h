#pragma once

#include <memory>
#include <string_view>

#include "ui/geometry.h"

namespace ui {

class Form;
class NativeControl;  // the window behind a control, made by the backend (ui/backend.h)

// Base of the visual controls of a form. A control lives on its owner form, shown, from
// construction to destruction.
class Control {
  public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Place and size in the form's client area.
    void SetBounds(Rect bounds);

    // The component's name (as "Progress"), by which tools and tests find its window.
    void SetName(std::string_view name);

  protected:
    explicit Control(std::unique_ptr<NativeControl> native);

    // The native object of the derived control's own kind, which it made itself.
    template <typename Native>
    Native& NativeAs() const {
        return static_cast<Native&>(*native_);
    }

  private:
    friend NativeControl& NativeOf(const Control& control);
    std::unique_ptr<NativeControl> native_;
};

}  // namespace ui
