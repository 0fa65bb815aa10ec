#pragma once

// Qt backend only: the widgets behind forms and controls, for tests and for code that has to
// reach Qt itself (sending a close, grabbing the window's picture).

class QWidget;

namespace ui {

class Form;
class Control;

QWidget& NativeWidget(const Form& form);
QWidget& NativeWidget(const Control& control);

}  // namespace ui
