/*
 * Keeps the title and the end-request flag of an application and forwards the window-system work
 * to the native object it owns. Terminate sets the flag, which silences later boxes, then posts
 * the quit message that ends Run. Errors of handlers come back through ShowException as boxes.
 */
#include "ui/desktop_application.h"

#include "ui/error_text.h"
#include "ui/handler_dispatch.h"
#include "ui/window_system.h"

namespace ui {

DesktopApplication::DesktopApplication(const ApplicationIdentity& identity)
    : native_(MakeNativeApplication(*this, identity)) {}

DesktopApplication::~DesktopApplication() = default;

void DesktopApplication::SetTitle(std::string_view title) {
    title_ = title;
    native_->SetTitle(title);
}

void DesktopApplication::ShowMessageBox(std::string_view text, std::string_view caption,
                                        MessageIcon icon) {
    if (end_requested_) {
        // The end request closes every box at once; the operator is not kept waiting.
        return;
    }
    native_->ShowBox(text, caption.empty() ? std::string_view(title_) : caption, icon);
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
    // Set before posting, so that a repeated call returns above and PostQuit is reached at most
    // once.
    end_requested_ = true;
    native_->PostQuit();
}

bool DesktopApplication::Terminated() const {
    return end_requested_;
}

void DesktopApplication::ProcessMessages() {
    native_->ProcessMessages();
}

void DesktopApplication::Run(Window& window) {
    native_->Run(window);
}

void DesktopApplication::WatchReadable(int descriptor, std::function<void()> handler) {
    // RunHandler keeps an exception of the handler from unwinding into the native message loop.
    native_->WatchReadable(descriptor,
                           [this, handler = std::move(handler)] { RunHandler(*this, handler); });
}

void NativeApplication::WatchReadable(int, std::function<void()>) {
    throw std::logic_error("this window system watches no file descriptors");
}

NativeApplication* NativeOf(Application& application) {
    auto* desktop = dynamic_cast<DesktopApplication*>(&application);
    return desktop != nullptr ? desktop->native_.get() : nullptr;
}

}  // namespace ui
