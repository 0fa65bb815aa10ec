#pragma once

// What the Qt backend's files share.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <algorithm>
#include <string_view>

namespace ui {

// The program's texts are UTF-8; Qt's are UTF-16.
inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Top-left corner that centres a window of the given size (frame included) on a screen:
// integer halves, never off the screen's top or left edge.
inline QPoint CentredOn(const QRect& screen, QSize window) {
    return QPoint(screen.left() + std::max(0, (screen.width() - window.width()) / 2),
                  screen.top() + std::max(0, (screen.height() - window.height()) / 2));
}

}  // namespace ui
