#include "ui/error_report.h"

#include <stdexcept>

namespace ui {

namespace {

void Report(Application& application, const std::exception& error) noexcept {
    try {
        application.ShowException(error);
    } catch (...) {
        // The report itself failed (out of memory, say): nothing is left to tell the operator
        // with, and the window system must not see the error, so the program just carries on.
    }
}

}  // namespace

std::string WithFullStop(std::string_view message) {
    std::string text{message};
    // Compared as an unsigned byte: the bytes of non-ASCII letters count as above ".".
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

void RunHandler(Application& application, const std::function<void()>& handler) noexcept {
    if (!handler) {
        return;
    }
    try {
        handler();
    } catch (const std::exception& error) {
        Report(application, error);
    } catch (...) {
        Report(application, std::runtime_error("Unknown error"));
    }
}

}  // namespace ui
