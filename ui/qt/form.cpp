/*
 * Puts a Form on the screen as a top-level Qt window of fixed size. Calls through NativeForm act
 * on the FormWidget inside QtForm, and WidgetOf hands the same window to the rest of the backend.
 * Closing the window is turned into an end request.
 */
#include <QCloseEvent>
#include <QFont>
#include <QPalette>
#include <QScreen>

#include "ui/qt/centring.h"
#include "ui/qt/form_widget.h"
#include "ui/qt/text.h"

namespace ui {

namespace {

// Caption bar with the system menu and the close button only; the fixed size does the rest.
constexpr Qt::WindowFlags kDialogFrame =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

class QtForm final : public NativeForm {
  public:
    explicit QtForm(Form& form) : widget_(form) {}

    FormWidget& Widget() { return widget_; }

    void SetName(std::string_view name) override { widget_.setObjectName(ToQString(name)); }

    void SetCaption(std::string_view caption) override {
        widget_.setWindowTitle(ToQString(caption));
    }

    void SetClientSize(Size size) override { widget_.setFixedSize(size.width, size.height); }

    void SetColor(Color color) override {
        QPalette palette = widget_.palette();
        // Only the Window role changes; the fill switched on in FormWidget's constructor paints
        // it.
        palette.setColor(QPalette::Window, QColor(color.red, color.green, color.blue));
        widget_.setPalette(palette);
    }

    void SetFont(const Font& font) override {
        widget_.setFont(QFont(ToQString(font.family), font.points));
    }

    void CentreOnScreen() override {
        // With its native window the frame is known where the window system tells it early.
        widget_.winId();
        // Before the frame is known, frameGeometry equals the client area and the centre is
        // slightly off. A frame 400 wide on a screen 1920 wide starts 760 from its left edge.
        widget_.move(CentredOn(widget_.screen()->geometry(), widget_.frameGeometry().size()));
    }

    void Show() override { widget_.show(); }

  private:
    FormWidget widget_;
};

}  // namespace

FormWidget::FormWidget(Form& form) : QWidget(nullptr, kDialogFrame), form_(form) {
    setAutoFillBackground(true);
}

void FormWidget::closeEvent(QCloseEvent* event) {
    event->ignore();
    RequestEndOnClose(form_);
}

FormWidget& WidgetOf(const Form& form) {
    // The cast relies on the form's native object being a QtForm, as MakeNativeForm creates it.
    return static_cast<QtForm&>(NativeOf(form)).Widget();
}

std::unique_ptr<NativeForm> MakeNativeForm(Form& form) {
    return std::make_unique<QtForm>(form);
}

}  // namespace ui
