/*
 * Forwards a form's appearance to its native window and ties showing and closing to the
 * application: Show runs the OnShow handler first, and a close becomes Terminate.
 */
#include "ui/form.h"

#include "ui/backend.h"
#include "ui/handler_dispatch.h"

namespace ui {

Form::Form(Application& application) : application_(application), native_(MakeNativeForm(*this)) {}

Form::~Form() = default;

Application& Form::GetApplication() const {
    return application_;
}

void Form::SetName(std::string_view name) {
    native_->SetName(name);
}

void Form::SetCaption(std::string_view caption) {
    native_->SetCaption(caption);
}

void Form::SetClientSize(Size size) {
    native_->SetClientSize(size);
}

void Form::SetColor(Color color) {
    native_->SetColor(color);
}

void Form::SetFont(const Font& font) {
    native_->SetFont(font);
}

void Form::Show() {
    // Runs before centring, so that a client size set by the handler counts; if it raises, the
    // window still appears after the report.
    RunHandler(application_, on_show_);
    if (!centred_) {
        centred_ = true;
        native_->CentreOnScreen();
    }
    native_->Show();
}

void Form::SetOnShow(std::function<void()> handler) {
    on_show_ = std::move(handler);
}

NativeForm& NativeOf(const Form& form) {
    return *form.native_;
}

void RequestEndOnClose(Form& form) noexcept {
    // The window stays on screen until the message loop has ended.
    Application& application = form.GetApplication();
    // An error raised by Terminate is reported here, since it must not leave a noexcept function.
    RunHandler(application, [&application] { application.Terminate(); });
}

}  // namespace ui
