#include "ui/qt/native.h"

#include "ui/qt/form_widget.h"
#include "ui/qt/widget_control.h"

namespace ui {

QWidget& NativeWidget(const Form& form) {
    return WidgetOf(form);
}

QWidget& NativeWidget(const Control& control) {
    // Every control of this backend keeps its widget so.
    return dynamic_cast<const WidgetOwner&>(NativeOf(control)).Widget();
}

}  // namespace ui
