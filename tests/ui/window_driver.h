#pragma once

// What the window contract tests (window_contract_test.cpp) need of a window system, given once
// per backend: qt_window_driver.cpp here, tests/windows/win32_window_driver.cpp for Win32.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/window.h"

namespace ui_test {

// A message box as the operator saw it.
struct SeenBox {
    std::string caption;
    std::string text;
    ui::MessageIcon icon = ui::MessageIcon::None;
    int buttons = 0;
    bool operator==(const SeenBox&) const = default;
};

// Answers the boxes that come up while it lives, as the operator does with OK, and records them;
// on_box runs while the box is still up. It polls from a timer, so it works inside the box's own
// loop; create it before the code that shows the box.
class BoxAnswerer {
  public:
    explicit BoxAnswerer(std::function<void()> on_box = {});
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    std::vector<SeenBox> Boxes() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Posts a message behind those already waiting, as another part of the program would.
void Post(std::function<void()> message);

// Closes the window as its close button does.
void CloseAsTheOperator(const ui::Window& window);

bool IsShown(const ui::Window& window);
void Hide(const ui::Window& window);

// The top-left corner of the window's frame on the screen, and where centring puts it.
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};
Point FramePosition(const ui::Window& window);
Point CentredFramePosition(const ui::Window& window);
void MoveFrameTo(const ui::Window& window, Point corner);

// The program's own caption and pictures.
ui::WindowContent ProgramContent();

}  // namespace ui_test
