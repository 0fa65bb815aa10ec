#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "ui/qt/native.h"
#include "ui/qt/progress_bar_widget.h"
#include "ui/qt/support.h"
#include "ui/window.h"
#include "ui/window_system.h"

namespace ui {

namespace {

// Caption bar with the system menu and the close button only; the fixed size does the rest.
constexpr Qt::WindowFlags kDialogFrame =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

QEvent::Type TickEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QImage ToImage(const Picture& picture) {
    // QImage keeps a pointer to foreign pixels, so the copy detaches it from the picture.
    return QImage(picture.rgb.data(), picture.width, picture.height, picture.width * 3,
                  QImage::Format_RGB888)
        .copy();
}

// The window: it paints both pictures over its pale-blue background and owns the bar and the
// start timer. Qt's timer only posts the tick; the tick is delivered as a low-priority event,
// behind every other posted event (the end request's quit message among them). The timer is
// precise, so that a tick never comes before its interval has passed.
class WindowWidget final : public QWidget {
  public:
    WindowWidget(Window& window, const WindowContent& content)
        : QWidget(nullptr, kDialogFrame),
          window_(window),
          strip_(ToImage(content.strip)),
          banner_(ToImage(content.banner)),
          bar_(new ProgressBarWidget),
          start_timer_(new QTimer(this)) {
        setObjectName(ToQString(layout::kWindowName));
        setWindowTitle(ToQString(content.caption));
        setFixedSize(layout::kClientWidth, layout::kClientHeight);
        QPalette colours = palette();
        colours.setColor(QPalette::Window,
                         QColor(layout::kBandRed, layout::kBandGreen, layout::kBandBlue));
        setPalette(colours);
        setAutoFillBackground(true);
        bar_->setParent(this);
        bar_->setObjectName(ToQString(layout::kBarName));
        bar_->setGeometry(0, layout::kBarTop, layout::kClientWidth, layout::kBarHeight);
        start_timer_->setObjectName(ToQString(layout::kStartTimerName));
        start_timer_->setSingleShot(true);
        start_timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(start_timer_, &QTimer::timeout, this, [this] {
            QCoreApplication::postEvent(this, new QEvent(TickEventType()), Qt::LowEventPriority);
        });
    }

    ProgressBarWidget& Bar() const { return *bar_; }

    void ArmTick(int milliseconds) {
        DisarmTick();
        start_timer_->start(milliseconds);
    }

    void DisarmTick() {
        start_timer_->stop();
        QCoreApplication::removePostedEvents(this, TickEventType());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QRect(0, 0, layout::kClientWidth, layout::kTopBandHeight), strip_);
        painter.drawImage(0, 0, banner_);
    }

    // A close is the application's end request; the window stays until the loop has ended.
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        RequestEndOnClose(window_);
    }

    void customEvent(QEvent* event) override {
        if (event->type() == TickEventType()) {
            DeliverStartTick(window_);
        }
    }

  private:
    Window& window_;
    QImage strip_;
    QImage banner_;
    ProgressBarWidget* bar_;  // children of the window, which deletes them
    QTimer* start_timer_;
};

class QtWindow final : public NativeWindow {
  public:
    QtWindow(Window& window, const WindowContent& content) : widget_(window, content) {}

    QWidget& Widget() { return widget_; }

    void CentreOnScreen() override {
        // With its native window the frame is known where the window system tells it early.
        widget_.winId();
        widget_.move(CentredOn(widget_.screen()->geometry(), widget_.frameGeometry().size()));
    }

    void Show() override { widget_.show(); }

    void SetBarMax(int max) override { widget_.Bar().SetMax(max); }
    void SetBarPosition(int position) override { widget_.Bar().SetPosition(position); }
    int BarPosition() const override { return widget_.Bar().Position(); }

    void ArmTick(int milliseconds) override { widget_.ArmTick(milliseconds); }
    void DisarmTick() noexcept override { widget_.DisarmTick(); }

  private:
    WindowWidget widget_;
};

}  // namespace

std::unique_ptr<NativeWindow> MakeNativeWindow(Window& window, const WindowContent& content) {
    return std::make_unique<QtWindow>(window, content);
}

QWidget& NativeWidget(const Window& window) {
    return static_cast<QtWindow&>(NativeOf(window)).Widget();
}

}  // namespace ui
