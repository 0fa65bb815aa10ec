/*
 * Forwards placement and naming to the native object that a derived control hands over at
 * construction and this base then owns.
 */
#include "ui/control.h"

#include "ui/backend.h"

namespace ui {

Control::Control(std::unique_ptr<NativeControl> native) : native_(std::move(native)) {}

Control::~Control() = default;

void Control::SetBounds(Rect bounds) {
    native_->SetBounds(bounds);
}

void Control::SetName(std::string_view name) {
    native_->SetName(name);
}

NativeControl& NativeOf(const Control& control) {
    return *control.native_;
}

}  // namespace ui
