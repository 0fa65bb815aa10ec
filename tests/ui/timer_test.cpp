#include "ui/timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "modal_box_watcher.h"
#include "ui/desktop_application.h"
#include "ui/form.h"
#include "ui/qt/native.h"

namespace {

using namespace std::chrono_literals;

class TimerTest : public testing::Test {
  protected:
    TimerTest() : form(application), timer(form) { timer.SetName("start"); }

    // The Qt timer behind the timer, found by its name as tools find it.
    const QTimer* Clock() const { return ui::NativeWidget(form).findChild<QTimer*>("start"); }

    ui::DesktopApplication application;
    ui::Form form;
    ui::Timer timer;
    int ticks = 0;
};

TEST_F(TimerTest, IsCreatedDisabledWithOneSecondAndShowsItsArmingToQt) {
    const QTimer* clock = Clock();
    ASSERT_NE(clock, nullptr);
    EXPECT_FALSE(clock->isActive());
    EXPECT_EQ(clock->interval(), 1000);
    EXPECT_EQ(clock->timerType(), Qt::PreciseTimer);

    timer.SetOnTimer([&] { ++ticks; });
    timer.SetEnabled(true);
    EXPECT_TRUE(clock->isActive());
    EXPECT_EQ(clock->interval(), 1000);
    EXPECT_GT(clock->remainingTime(), 0);

    timer.SetInterval(250);
    EXPECT_TRUE(clock->isActive());
    EXPECT_EQ(clock->interval(), 250);

    timer.SetEnabled(false);
    EXPECT_FALSE(clock->isActive());
    EXPECT_EQ(ticks, 0);
}

TEST_F(TimerTest, TicksOnlyWhileArmed) {
    timer.SetInterval(2);
    timer.SetOnTimer([&] { ++ticks; });
    ui_test::ProcessEventsFor(30ms);
    EXPECT_EQ(ticks, 0) << "disabled";

    timer.SetEnabled(true);
    EXPECT_TRUE(ui_test::ProcessEventsUntil([&] { return ticks >= 3; })) << "repeats";

    timer.SetEnabled(false);
    const int before = ticks;
    ui_test::ProcessEventsFor(30ms);
    EXPECT_EQ(ticks, before) << "disabled again";
}

TEST_F(TimerTest, IsNotArmedWithoutHandlerOrWithZeroInterval) {
    timer.SetInterval(0);
    timer.SetEnabled(true);
    timer.SetOnTimer([&] { ++ticks; });
    EXPECT_FALSE(Clock()->isActive()) << "zero interval";
    ui_test::ProcessEventsFor(30ms);
    EXPECT_EQ(ticks, 0) << "zero interval";

    // Without a handler nothing could count a tick: the clock itself must be still.
    timer.SetOnTimer({});
    timer.SetInterval(2);
    EXPECT_FALSE(Clock()->isActive()) << "no handler";
    timer.SetOnTimer([&] { ++ticks; });  // arming it from now on
    EXPECT_TRUE(Clock()->isActive());
    EXPECT_TRUE(ui_test::ProcessEventsUntil([&] { return ticks == 1; }));
}

TEST_F(TimerTest, AHandlerThatDisarmsItsTimerRunsOnce) {
    timer.SetInterval(2);
    timer.SetOnTimer([&] {
        timer.SetEnabled(false);
        ++ticks;
        // A slow handler that lets messages through, as the fill pass does.
        for (int turn = 0; turn < 5; ++turn) {
            std::this_thread::sleep_for(3ms);
            application.ProcessMessages();
        }
    });
    timer.SetEnabled(true);
    ASSERT_TRUE(ui_test::ProcessEventsUntil([&] { return ticks == 1; }));
    EXPECT_FALSE(Clock()->isActive());
    // Quiet afterwards, for many times its interval.
    ui_test::ProcessEventsFor(30ms);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, TheFirstTickComesNoEarlierThanTheInterval) {
    timer.SetInterval(100);
    timer.SetOnTimer([&] { ++ticks; });
    const auto armed = std::chrono::steady_clock::now();
    timer.SetEnabled(true);
    ASSERT_TRUE(ui_test::ProcessEventsUntil([&] { return ticks > 0; }));
    EXPECT_GE(std::chrono::steady_clock::now() - armed, 100ms);
}

TEST_F(TimerTest, ATickGivesWayToMessagesPostedWhileItWaits) {
    std::vector<std::string> order;
    timer.SetInterval(1);
    timer.SetOnTimer([&] {
        timer.SetEnabled(false);
        order.push_back("tick");
    });
    // A second clock, due together with the timer but started after it: its messages are
    // posted once the tick already waits, and still come first.
    QTimer other;
    other.setSingleShot(true);
    QObject::connect(&other, &QTimer::timeout, [&] {
        for (int message = 0; message < 3; ++message) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [&] { order.push_back("message"); },
                Qt::QueuedConnection);
        }
    });
    timer.SetEnabled(true);
    other.start(1);
    std::this_thread::sleep_for(10ms);  // both overdue
    ASSERT_TRUE(ui_test::ProcessEventsUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<std::string>{"message", "message", "message", "tick"}));
}

}  // namespace
