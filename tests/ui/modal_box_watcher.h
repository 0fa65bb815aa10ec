#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/application.h"

namespace ui_test {

// A message box as the operator saw it.
struct ModalBox {
    std::string caption;
    std::string text;
    std::optional<ui::MessageIcon> icon;  // empty for an icon the program never uses
    int button_count = 0;
};

// Answers the application-modal message boxes that come up while it lives: each box is
// recorded, on_box runs while the box is still up (to close the main window at that moment,
// say), then the box's first button is pressed. It polls from a Qt timer, so it works inside
// the box's own modal loop; create it before the code that shows the box.
class ModalBoxWatcher {
  public:
    explicit ModalBoxWatcher(std::function<void(const ModalBox&)> on_box = {});
    ~ModalBoxWatcher();
    ModalBoxWatcher(const ModalBoxWatcher&) = delete;
    ModalBoxWatcher& operator=(const ModalBoxWatcher&) = delete;

    const std::vector<ModalBox>& Boxes() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Lets Qt process events until the condition holds; false when the limit passed first.
bool ProcessEventsUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds limit = std::chrono::seconds(5));

// Lets Qt process events for the given time.
void ProcessEventsFor(std::chrono::milliseconds duration);

}  // namespace ui_test
