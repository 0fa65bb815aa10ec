#pragma once

#include <string>
#include <string_view>

#include "ui/control.h"

namespace ui {

// A single-line text field. Text is UTF-8.
//
// Use: `Edit field{form}; field.SetVisible(false); field.SetText(directory);`
class Edit : public Control {
  public:
    explicit Edit(Form& owner);

    void SetText(std::string_view text);
    std::string Text() const;
};

}  // namespace ui
