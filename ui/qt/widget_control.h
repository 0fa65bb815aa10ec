#pragma once

#include <QPointer>
#include <QWidget>
#include <string_view>

#include "ui/backend.h"
#include "ui/qt/text.h"

namespace ui {

// A control's Qt widget on its form. The form's window owns the widget as Qt child; the control
// deletes it when it goes first, and copes with the form having gone first.
class WidgetOwner {
  public:
    WidgetOwner(Form& owner, QWidget* widget);
    ~WidgetOwner();
    WidgetOwner(const WidgetOwner&) = delete;
    WidgetOwner& operator=(const WidgetOwner&) = delete;

    QWidget& Widget() const;

    template <typename WidgetType>
    WidgetType& As() const {
        return static_cast<WidgetType&>(Widget());
    }

  private:
    QPointer<QWidget> widget_;
};

// What every control does the same way on its widget.
template <typename Interface>
class WidgetControl : public Interface, public WidgetOwner {
  public:
    WidgetControl(Form& owner, QWidget* widget) : WidgetOwner(owner, widget) {}

    void SetBounds(Rect bounds) override {
        Widget().setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
    }
    void SetName(std::string_view name) override { Widget().setObjectName(ToQString(name)); }
};

}  // namespace ui
