#include "ui/control.h"

#include <stdexcept>

#include "ui/qt/native.h"
#include "ui/qt/native_control.h"
#include "ui/qt/text.h"

namespace ui {

NativeControl::NativeControl(Form& owner, QWidget* widget)
    : application_(owner.GetApplication()), form_(&WidgetOf(owner)), widget_(widget) {
    widget->setParent(form_.data());
    form_->AddControl(this);
}

NativeControl::~NativeControl() {
    if (form_) {
        form_->RemoveControl(this);
    }
    delete widget_.data();
}

QWidget& NativeControl::Widget() const {
    if (!widget_) {
        throw std::logic_error("The control's form no longer exists");
    }
    return *widget_;
}

void NativeControl::SetBounds(Rect bounds) {
    Widget().setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
    Realign();
}

Rect NativeControl::Bounds() const {
    const QRect geometry = Widget().geometry();
    return Rect{geometry.x(), geometry.y(), geometry.width(), geometry.height()};
}

void NativeControl::SetAlign(Align align) {
    align_ = align;
    Realign();
}

void NativeControl::Realign() {
    if (!form_ || !widget_ || align_ == Align::None) {
        return;
    }
    const int height = widget_->height();
    const int top = align_ == Align::Top ? 0 : form_->height() - height;
    widget_->setGeometry(0, top, form_->width(), height);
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
    native_->SetBounds(bounds);
}

Rect Control::Bounds() const {
    return native_->Bounds();
}

void Control::SetAlign(Align align) {
    native_->SetAlign(align);
}

Align Control::GetAlign() const {
    return native_->GetAlign();
}

void Control::SetName(std::string_view name) {
    native_->Widget().setObjectName(ToQString(name));
}

void Control::SetVisible(bool visible) {
    native_->Widget().setVisible(visible);
}

bool Control::Visible() const {
    return !native_->Widget().isHidden();
}

QWidget& NativeWidget(const Form& form) {
    return NativeControl::WidgetOf(form);
}

QWidget& NativeWidget(const Control& control) {
    return NativeControl::Of(control).Widget();
}

}  // namespace ui
