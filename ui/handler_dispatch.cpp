#include "ui/handler_dispatch.h"

#include <stdexcept>

namespace ui {

namespace {

void Report(Application& application, const std::exception& error) noexcept {
    try {
        application.ShowException(error);
    } catch (...) {
        // The report itself failed (out of memory, say): nothing is left to tell the operator
        // with, and the toolkit must not see the error, so the program just carries on.
    }
}

}  // namespace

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
