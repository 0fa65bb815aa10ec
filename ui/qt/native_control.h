#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/application.h"
#include "ui/control.h"
#include "ui/form.h"
#include "ui/qt/form_widget.h"

namespace ui {

// A control's Qt widget on its form. The form's window owns the widget as Qt child; the control
// deletes it when it goes first, and copes with the form having gone first.
class NativeControl {
  public:
    NativeControl(Form& owner, QWidget* widget);
    ~NativeControl();
    NativeControl(const NativeControl&) = delete;
    NativeControl& operator=(const NativeControl&) = delete;

    QWidget& Widget() const;
    template <typename WidgetType>
    WidgetType& As() const {
        return static_cast<WidgetType&>(Widget());
    }

    static FormWidget& WidgetOf(const Form& form);
    static Application& ApplicationOf(const Form& form);
    static NativeControl& Of(const Control& control);

  private:
    QPointer<QWidget> widget_;
};

}  // namespace ui
