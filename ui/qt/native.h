#pragma once

// Qt backend only: the widget behind the window, for tests and for code that has to reach Qt
// itself (sending a close, grabbing the window's picture). Its children are the bar (a widget
// named "Progress" with the properties max and position) and the start timer (a QTimer named
// "StartTimer").

class QWidget;

namespace ui {

class Window;

QWidget& NativeWidget(const Window& window);

}  // namespace ui
