#include "ui/timer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <stdexcept>

#include "ui/handler_dispatch.h"
#include "ui/qt/native_control.h"
#include "ui/qt/text.h"

namespace ui {

namespace {

constexpr int kDefaultInterval = 1000;

QEvent::Type TickEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace

// Qt's timer (the clock) only posts a tick; the tick is delivered as a low-priority event, behind
// every other posted event, and dropped once the timer is disarmed or the end request is made.
// The clock is precise, so that a tick never comes before its interval has passed. It is a child
// of the form's window, where tools and tests find it by the timer's name.
class NativeTimer final : public QObject {
  public:
    explicit NativeTimer(Form& owner)
        : application_(NativeControl::ApplicationOf(owner)),
          clock_(new QTimer(&NativeControl::WidgetOf(owner))) {
        clock_->setTimerType(Qt::PreciseTimer);
        clock_->setInterval(kDefaultInterval);
        connect(clock_, &QTimer::timeout, this, [this] { PostTick(); });
    }
    ~NativeTimer() override { delete clock_.data(); }
    NativeTimer(const NativeTimer&) = delete;
    NativeTimer& operator=(const NativeTimer&) = delete;

    void SetEnabled(bool enabled) {
        if (enabled != enabled_) {
            enabled_ = enabled;
            Rearm();
        }
    }

    void SetInterval(int milliseconds) {
        if (milliseconds != Clock().interval()) {
            Clock().setInterval(milliseconds);
            Rearm();
        }
    }

    void SetOnTimer(std::function<void()> handler) {
        on_timer_ = std::move(handler);
        Rearm();
    }

    void SetName(std::string_view name) { Clock().setObjectName(ToQString(name)); }

  protected:
    void customEvent(QEvent* event) override {
        if (event->type() != TickEventType()) {
            return;
        }
        tick_waiting_ = false;
        if (clock_ && clock_->isActive() && !application_.Terminated()) {
            RunHandler(application_, on_timer_);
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

    // A tick still waiting from before belongs to the old arming and goes with it.
    void Rearm() {
        QTimer& clock = Clock();
        clock.stop();
        QCoreApplication::removePostedEvents(this, TickEventType());
        tick_waiting_ = false;
        if (enabled_ && clock.interval() > 0 && on_timer_) {
            clock.start();
        }
    }

    Application& application_;
    QPointer<QTimer> clock_;
    std::function<void()> on_timer_;
    bool enabled_ = false;
    bool tick_waiting_ = false;
};

Timer::Timer(Form& owner) : native_(std::make_unique<NativeTimer>(owner)) {}

Timer::~Timer() = default;

void Timer::SetEnabled(bool enabled) {
    native_->SetEnabled(enabled);
}

void Timer::SetInterval(int milliseconds) {
    native_->SetInterval(milliseconds);
}

void Timer::SetOnTimer(std::function<void()> handler) {
    native_->SetOnTimer(std::move(handler));
}

void Timer::SetName(std::string_view name) {
    native_->SetName(name);
}

}  // namespace ui
