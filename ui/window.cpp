#include "ui/window.h"

#include "ui/desktop_application.h"
#include "ui/handler_dispatch.h"
#include "ui/window_system.h"

namespace ui {

Window::Window(DesktopApplication& application, const WindowContent& content)
    : application_(application), native_(MakeNativeWindow(*this, content)) {}

Window::~Window() = default;

Application& Window::GetApplication() const {
    return application_;
}

void Window::SetStartTick(std::chrono::milliseconds delay, std::function<void()> handler) {
    native_->DisarmTick();
    tick_armed_ = false;
    start_delay_ = delay;
    on_start_ = std::move(handler);
}

void Window::SetBarMax(int max) {
    native_->SetBarMax(max);
}

void Window::SetBarPosition(int position) {
    native_->SetBarPosition(position);
}

int Window::BarPosition() const {
    return native_->BarPosition();
}

void Window::Show() {
    if (on_start_ && !tick_armed_) {
        RunHandler(application_, [this] {
            native_->ArmTick(static_cast<int>(start_delay_.count()));
            tick_armed_ = true;
        });
    }
    if (!centred_) {
        centred_ = true;
        native_->CentreOnScreen();
    }
    native_->Show();
}

NativeWindow& NativeOf(const Window& window) {
    return *window.native_;
}

void RequestEndOnClose(Window& window) noexcept {
    // The window stays on screen until the message loop has ended.
    Application& application = window.GetApplication();
    RunHandler(application, [&application] { application.Terminate(); });
}

// Disarmed before the handler runs, so the handler runs once whatever it does; a tick that comes
// once disarmed, or after the end request, is dropped.
void DeliverStartTick(Window& window) noexcept {
    if (!window.tick_armed_ || window.application_.Terminated()) {
        return;
    }
    window.tick_armed_ = false;
    window.native_->DisarmTick();
    std::function<void()> handler = std::move(window.on_start_);
    RunHandler(window.application_, handler);
}

}  // namespace ui
