#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>

namespace ui {

// Top-left corner that centres a window of the given size (frame included) on a screen:
// integer halves, never off the screen's top or left edge.
inline QPoint CentredOn(const QRect& screen, QSize window) {
    return QPoint(screen.left() + std::max(0, (screen.width() - window.width()) / 2),
                  screen.top() + std::max(0, (screen.height() - window.height()) / 2));
}

}  // namespace ui
