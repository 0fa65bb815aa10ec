#include "ui/desktop_application.h"

#include "ui/error_report.h"

namespace ui {

void DesktopApplication::SetTitle(std::string_view title) {
    title_ = title;
    ShowTitle(title);
}

void DesktopApplication::ShowMessageBox(std::string_view text, std::string_view caption,
                                        MessageIcon icon) {
    if (end_requested_) {
        // The end request closes every box at once; the operator is not kept waiting.
        return;
    }
    ShowBox(text, caption.empty() ? std::string_view(title_) : caption, icon);
}

void DesktopApplication::ShowException(const std::exception& error) {
    // "Disk full" is shown as "Disk full."; once the end is requested, ShowMessageBox drops the
    // report.
    ShowMessageBox(WithFullStop(error.what()), title_, MessageIcon::Error);
}

void DesktopApplication::Terminate() {
    if (end_requested_) {
        return;
    }
    end_requested_ = true;
    PostQuit();
}

bool DesktopApplication::Terminated() const {
    return end_requested_;
}

}  // namespace ui
