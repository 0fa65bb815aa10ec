/*
 * Implements a form's controls as child windows. The native object creates and destroys the
 * window; Control owns that object and passes bounds, scaled, and the name on to the window.
 */
#include "ui/control.h"

#include <stdexcept>

#include "ui/win32/native.h"

namespace ui {

// The form's window must exist by now, as a WS_CHILD window needs a parent. The size is 0 by 0
// until SetBounds.
NativeControl::NativeControl(Form& owner, const wchar_t* window_class, DWORD style)
    : window_(CreateWindowExW(0, window_class, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                              ImplOf(owner).window, nullptr, GetModuleHandleW(nullptr), nullptr)) {
    if (window_ == nullptr) {
        throw std::runtime_error("The control's window cannot be created");
    }
}

NativeControl::~NativeControl() {
    // Destroying a parent window destroys its children, so the handle may already be dead if the
    // form went first.
    if (IsWindow(window_)) {
        DestroyWindow(window_);
    }
}

FormState& NativeControl::ImplOf(const Form& form) {
    return *form.impl_;
}

NativeControl& NativeControl::Of(const Control& control) {
    return *control.native_;
}

Control::Control(std::unique_ptr<NativeControl> native) : native_(std::move(native)) {}

Control::~Control() = default;

NativeControl& Control::Native() const {
    return *native_;
}

void Control::SetBounds(Rect bounds) {
    MoveWindow(native_->Window(), Scaled(bounds.left), Scaled(bounds.top), Scaled(bounds.width),
               Scaled(bounds.height), TRUE);
}

void Control::SetName(std::string_view name) {
    // The name is the window's text, where tools and tests find it.
    SetWindowTextW(native_->Window(), Widen(name).c_str());
}

HWND NativeWindow(const Form& form) {
    return NativeControl::ImplOf(form).window;
}

HWND NativeWindow(const Control& control) {
    return NativeControl::Of(control).Window();
}

}  // namespace ui
