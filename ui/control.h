#pragma once

#include <memory>
#include <string_view>

#include "ui/geometry.h"

namespace ui {

class Form;
class NativeControl;  // the toolkit's window behind a control; defined by the backend

// Base of the visual controls of a form. A control lives on its owner form from construction
// to destruction, and is visible unless SetVisible(false) hides it.
class Control {
  public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    void SetBounds(Rect bounds);
    Rect Bounds() const;

    // Top and Bottom keep the control at that edge over the full client width with the height
    // it has, also when the form's client size changes later.
    void SetAlign(Align align);
    Align GetAlign() const;

    void SetVisible(bool visible);
    bool Visible() const;

    // The component's name (as "ProgressBar1"), by which tools and tests find its window.
    void SetName(std::string_view name);

  protected:
    explicit Control(std::unique_ptr<NativeControl> native);
    NativeControl& Native() const;

  private:
    friend class NativeControl;
    std::unique_ptr<NativeControl> native_;
};

}  // namespace ui
