/*
 * Looks for an obstacle on the X11 path by opening a short-lived connection of its own.
 */
#include "ui/qt/display.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace ui {

namespace {

std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool QtTakesX11() {
    const std::string_view platform = Environment("QT_QPA_PLATFORM");
    if (!platform.empty()) {
        // An explicit platform outranks the session: "xcb" leads to the display test, "offscreen"
        // skips it even with DISPLAY unset.
        return platform.starts_with("xcb");
    }
    return Environment("WAYLAND_DISPLAY").empty();
}

}  // namespace

std::string WhyNoDisplay() {
    if (!QtTakesX11()) {
        return {};
    }
    const std::string_view display = Environment("DISPLAY");
    if (display.empty()) {
        return "no X display to show the window on: DISPLAY is not set";
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    // xcb_connect returns an object even when it fails, so it is released in both cases.
    xcb_disconnect(connection);
    if (!answers) {
        return "the X display \"" + std::string(display) + "\" cannot be opened";
    }
    return {};
}

}  // namespace ui
