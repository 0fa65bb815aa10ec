#include "ui/button.h"

#include <QPushButton>

#include "ui/handler_dispatch.h"
#include "ui/qt/native_control.h"
#include "ui/qt/text.h"

namespace ui {

namespace {

class ButtonWidget final : public QPushButton {
  public:
    explicit ButtonWidget(Application& application) {
        connect(this, &QAbstractButton::clicked, this,
                [this, &application] { RunHandler(application, onClick); });
    }

    std::function<void()> onClick;
};

}  // namespace

Button::Button(Form& owner)
    : Control(std::make_unique<NativeControl>(owner, new ButtonWidget(owner.GetApplication()))) {}

void Button::SetCaption(std::string_view caption) {
    Native().As<ButtonWidget>().setText(ToQString(caption));
}

void Button::SetOnClick(std::function<void()> handler) {
    Native().As<ButtonWidget>().onClick = std::move(handler);
}

void Button::Click() {
    // Through the widget, so the handler runs exactly as on a click of the operator.
    Native().As<ButtonWidget>().click();
}

}  // namespace ui
