#pragma once

#include <functional>
#include <string_view>

#include "ui/control.h"

namespace ui {

// A push button. Its click handler runs when the operator clicks it or Click() is called;
// errors go to the default error report.
//
// Use: `Button button{form}; button.SetVisible(false); button.SetOnClick([this] { ... });`
class Button : public Control {
  public:
    explicit Button(Form& owner);

    void SetCaption(std::string_view caption);
    void SetOnClick(std::function<void()> handler);
    void Click();
};

}  // namespace ui
