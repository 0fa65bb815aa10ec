/*
 * Backs a text field with a QLineEdit, converting the program's UTF-8 text on the way in and out.
 */
#include "ui/edit.h"

#include <QLineEdit>

#include "ui/qt/native_control.h"
#include "ui/qt/text.h"

namespace ui {

Edit::Edit(Form& owner) : Control(std::make_unique<NativeControl>(owner, new QLineEdit)) {}

void Edit::SetText(std::string_view text) {
    Native().As<QLineEdit>().setText(ToQString(text));
}

std::string Edit::Text() const {
    return ToUtf8(Native().As<QLineEdit>().text());
}

}  // namespace ui
