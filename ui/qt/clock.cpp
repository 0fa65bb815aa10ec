#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "ui/qt/form_widget.h"
#include "ui/qt/text.h"

namespace ui {

namespace {

QEvent::Type TickEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Qt's timer only posts a tick; the tick is delivered as a low-priority event, behind every other
// posted event (the end request's quit message among them). The timer is precise, so that a
// tick never comes before its interval has passed. It is a child of the form's window, where
// tools and tests find it by the timer's name.
class QtClock final : public QObject, public NativeClock {
  public:
    QtClock(Form& owner, std::function<void()> on_tick)
        : on_tick_(std::move(on_tick)), clock_(new QTimer(&WidgetOf(owner))) {
        clock_->setTimerType(Qt::PreciseTimer);
        connect(clock_, &QTimer::timeout, this, [this] { PostTick(); });
    }
    ~QtClock() override { delete clock_.data(); }
    QtClock(const QtClock&) = delete;
    QtClock& operator=(const QtClock&) = delete;

    void Reset(int milliseconds, bool run) override {
        QTimer& clock = Clock();
        clock.stop();
        QCoreApplication::removePostedEvents(this, TickEventType());
        tick_waiting_ = false;
        clock.setInterval(milliseconds);
        if (run) {
            clock.start();
        }
    }

    void SetName(std::string_view name) override { Clock().setObjectName(ToQString(name)); }

  protected:
    void customEvent(QEvent* event) override {
        if (event->type() != TickEventType()) {
            return;
        }
        tick_waiting_ = false;
        // A tick that outlived its form's window belongs to no timer any more.
        if (clock_) {
            on_tick_();
        }
    }

  private:
    QTimer& Clock() const {
        if (!clock_) {
            throw std::logic_error("The timer's form no longer exists");
        }
        return *clock_;
    }

    void PostTick() {
        if (tick_waiting_) {
            return;
        }
        tick_waiting_ = true;
        QCoreApplication::postEvent(this, new QEvent(TickEventType()), Qt::LowEventPriority);
    }

    std::function<void()> on_tick_;
    QPointer<QTimer> clock_;
    bool tick_waiting_ = false;
};

}  // namespace

std::unique_ptr<NativeClock> MakeNativeClock(Form& owner, std::function<void()> on_tick) {
    return std::make_unique<QtClock>(owner, std::move(on_tick));
}

}  // namespace ui
