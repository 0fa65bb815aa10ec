#include "ui/form.h"

#include <QCloseEvent>
#include <QFont>
#include <QPalette>
#include <QScreen>

#include "ui/handler_dispatch.h"
#include "ui/qt/centring.h"
#include "ui/qt/form_widget.h"
#include "ui/qt/text.h"

namespace ui {

namespace {

// Caption bar with the system menu and the close button only; the fixed size does the rest.
constexpr Qt::WindowFlags kDialogFrame =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

}  // namespace

FormWidget::FormWidget(Application& application)
    : QWidget(nullptr, kDialogFrame), application_(application) {
    setAutoFillBackground(true);
}

void FormWidget::closeEvent(QCloseEvent* event) {
    event->ignore();
    RunHandler(application_, [this] { application_.Terminate(); });
}

Form::Form(Application& application) : impl_(std::make_unique<Impl>(application)) {}

Form::~Form() = default;

Application& Form::GetApplication() const {
    return impl_->application;
}

void Form::SetName(std::string_view name) {
    impl_->widget.setObjectName(ToQString(name));
}

void Form::SetCaption(std::string_view caption) {
    impl_->widget.setWindowTitle(ToQString(caption));
}

void Form::SetClientSize(Size size) {
    impl_->widget.setFixedSize(size.width, size.height);
}

void Form::SetColor(Color color) {
    QPalette palette = impl_->widget.palette();
    palette.setColor(QPalette::Window, QColor(color.red, color.green, color.blue));
    impl_->widget.setPalette(palette);
}

void Form::SetFont(const Font& font) {
    impl_->widget.setFont(QFont(ToQString(font.family), font.points));
}

void Form::Show() {
    RunHandler(impl_->application, impl_->on_show);
    FormWidget& widget = impl_->widget;
    if (!impl_->centred) {
        impl_->centred = true;
        // With its native window the frame is known where the window system tells it early.
        widget.winId();
        widget.move(CentredOn(widget.screen()->geometry(), widget.frameGeometry().size()));
    }
    widget.show();
}

void Form::SetOnShow(std::function<void()> handler) {
    impl_->on_show = std::move(handler);
}

}  // namespace ui
