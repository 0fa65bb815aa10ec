#pragma once

#include <string>

namespace ui {

// Why Qt could not show a window here, asked before Qt is set up (Qt itself would abort the
// program): on the X11 platform, which Qt takes unless QT_QPA_PLATFORM names another or a
// Wayland session runs, no display is named or the one named does not answer. Empty when
// nothing stands in Qt's way.
std::string WhyNoDisplay();

}  // namespace ui
