/*
 * Ties each control to a Qt widget that becomes a child of its form's window. Setters and typed
 * access reach the widget through Widget(), which checks that it still exists. The form's widget
 * and application come from the form's own implementation object.
 */
#include "ui/control.h"

#include <stdexcept>

#include "ui/qt/native.h"
#include "ui/qt/native_control.h"
#include "ui/qt/text.h"

namespace ui {

NativeControl::NativeControl(Form& owner, QWidget* widget) : widget_(widget) {
    widget->setParent(&WidgetOf(owner));
}

// QPointer turns null when the form's window has already deleted the widget, and deleting null
// does nothing, so either side may go first.
NativeControl::~NativeControl() {
    delete widget_.data();
}

QWidget& NativeControl::Widget() const {
    if (!widget_) {
        throw std::logic_error("The control's form no longer exists");
    }
    return *widget_;
}

FormWidget& NativeControl::WidgetOf(const Form& form) {
    return form.impl_->widget;
}

Application& NativeControl::ApplicationOf(const Form& form) {
    return form.impl_->application;
}

NativeControl& NativeControl::Of(const Control& control) {
    return *control.native_;
}

Control::Control(std::unique_ptr<NativeControl> native) : native_(std::move(native)) {}

Control::~Control() = default;

NativeControl& Control::Native() const {
    return *native_;
}

void Control::SetBounds(Rect bounds) {
    native_->Widget().setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
}

void Control::SetName(std::string_view name) {
    native_->Widget().setObjectName(ToQString(name));
}

QWidget& NativeWidget(const Form& form) {
    return NativeControl::WidgetOf(form);
}

QWidget& NativeWidget(const Control& control) {
    return NativeControl::Of(control).Widget();
}

}  // namespace ui
