#include "ui/timer.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimerEvent>

#include "ui/handler_dispatch.h"
#include "ui/qt/native_control.h"

namespace ui {

namespace {

QEvent::Type TickEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace

// Qt's timer only posts a tick; the tick is delivered as a low-priority event, behind every
// other posted event, and dropped once the timer is disarmed or the end request is made.
// A precise timer, so that a tick never comes before its interval has passed.
class NativeTimer final : public QObject {
  public:
    explicit NativeTimer(Form& owner) : application_(NativeControl::ApplicationOf(owner)) {}

    void SetEnabled(bool enabled) {
        if (enabled != enabled_) {
            enabled_ = enabled;
            Rearm();
        }
    }
    bool Enabled() const { return enabled_; }

    void SetInterval(int milliseconds) {
        if (milliseconds != interval_) {
            interval_ = milliseconds;
            Rearm();
        }
    }
    int Interval() const { return interval_; }

    void SetOnTimer(std::function<void()> handler) {
        onTimer_ = std::move(handler);
        Rearm();
    }

  protected:
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != clock_.timerId() || tickWaiting_) {
            return;
        }
        tickWaiting_ = true;
        QCoreApplication::postEvent(this, new QEvent(TickEventType()), Qt::LowEventPriority);
    }

    void customEvent(QEvent* event) override {
        if (event->type() != TickEventType()) {
            return;
        }
        tickWaiting_ = false;
        if (clock_.isActive() && !application_.Terminated()) {
            RunHandler(application_, onTimer_);
        }
    }

  private:
    // A tick still waiting from before belongs to the old arming and goes with it.
    void Rearm() {
        clock_.stop();
        QCoreApplication::removePostedEvents(this, TickEventType());
        tickWaiting_ = false;
        if (enabled_ && interval_ > 0 && onTimer_) {
            clock_.start(interval_, Qt::PreciseTimer, this);
        }
    }

    Application& application_;
    QBasicTimer clock_;
    std::function<void()> onTimer_;
    int interval_ = 1000;
    bool enabled_ = false;
    bool tickWaiting_ = false;
};

Timer::Timer(Form& owner) : native_(std::make_unique<NativeTimer>(owner)) {}

Timer::~Timer() = default;

void Timer::SetEnabled(bool enabled) {
    native_->SetEnabled(enabled);
}

bool Timer::Enabled() const {
    return native_->Enabled();
}

void Timer::SetInterval(int milliseconds) {
    native_->SetInterval(milliseconds);
}

int Timer::Interval() const {
    return native_->Interval();
}

void Timer::SetOnTimer(std::function<void()> handler) {
    native_->SetOnTimer(std::move(handler));
}

}  // namespace ui
