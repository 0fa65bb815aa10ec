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

#include "ui/desktop_application.h"
#include "ui/qt/native.h"
#include "ui/qt/progress_bar.h"
#include "ui/qt/support.h"
#include "ui/window.h"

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

}  // namespace

// The window: it paints both pictures over its pale-blue background and owns the bar and the
// start timer. Qt's timer only posts the tick; the tick is delivered as a low-priority event,
// behind every other posted event (the end request's quit message among them). The timer is
// precise, so that a tick never comes before its interval has passed.
struct Window::Native final : QWidget {
    Native(Window& owner, const WindowContent& content)
        : QWidget(nullptr, kDialogFrame),
          window(owner),
          strip(ToImage(content.strip)),
          banner(ToImage(content.banner)),
          bar(new ProgressBarWidget(owner.bar_)),
          start_timer(new QTimer(this)) {
        setObjectName(ToQString(layout::kWindowName));
        setWindowTitle(ToQString(content.caption));
        setFixedSize(layout::kClientWidth, layout::kClientHeight);
        QPalette colours = palette();
        colours.setColor(QPalette::Window,
                         QColor(layout::kBandRed, layout::kBandGreen, layout::kBandBlue));
        setPalette(colours);
        setAutoFillBackground(true);
        bar->setParent(this);
        bar->setObjectName(ToQString(layout::kBarName));
        bar->setGeometry(0, layout::kBarTop, layout::kClientWidth, layout::kBarHeight);
        start_timer->setObjectName(ToQString(layout::kStartTimerName));
        start_timer->setSingleShot(true);
        start_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(start_timer, &QTimer::timeout, this, [this] {
            QCoreApplication::postEvent(this, new QEvent(TickEventType()), Qt::LowEventPriority);
        });
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QRect(0, 0, layout::kClientWidth, layout::kTopBandHeight), strip);
        painter.drawImage(0, 0, banner);
    }

    // A close is the application's end request; the window stays until the loop has ended.
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        window.RequestEndOnClose();
    }

    void customEvent(QEvent* event) override {
        if (event->type() == TickEventType()) {
            window.DeliverStartTick();
        }
    }

    Window& window;
    QImage strip;
    QImage banner;
    ProgressBarWidget* bar;  // children of the window, which deletes them
    QTimer* start_timer;
};

Window::Window(DesktopApplication& application, const WindowContent& content)
    : application_(application), native_(std::make_unique<Native>(*this, content)) {}

Window::~Window() = default;

void Window::CentreOnScreen() {
    // With its native window the frame is known where the window system tells it early.
    native_->winId();
    native_->move(CentredOn(native_->screen()->geometry(), native_->frameGeometry().size()));
}

void Window::MakeVisible() {
    native_->show();
}

void Window::ArmTick(std::chrono::milliseconds delay) {
    DisarmTick();
    native_->start_timer->start(delay);
}

void Window::DisarmTick() noexcept {
    native_->start_timer->stop();
    QCoreApplication::removePostedEvents(native_.get(), TickEventType());
}

void Window::DrawBarStep(int previous_step) {
    native_->bar->RepaintColumns(bar_.FillEndAt(previous_step), bar_.FillEnd());
}

QWidget& NativeWidget(const Window& window) {
    return window.GetNative();
}

}  // namespace ui
