/*
 * Parents a widget to its form's window and tracks it through a QPointer.
 */
#include "ui/qt/widget_control.h"

#include <stdexcept>

#include "ui/qt/form_widget.h"

namespace ui {

WidgetOwner::WidgetOwner(Form& owner, QWidget* widget) : widget_(widget) {
    widget->setParent(&WidgetOf(owner));
}

WidgetOwner::~WidgetOwner() {
    // Null if Qt already deleted the widget with its parent; deleting null does nothing.
    delete widget_.data();
}

QWidget& WidgetOwner::Widget() const {
    if (!widget_) {
        throw std::logic_error("The control's form no longer exists");
    }
    return *widget_;
}

}  // namespace ui
