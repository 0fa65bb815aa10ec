// The window's contract, run against each window system's backend: the end request and the start
// tick, the boxes, the close, the errors of handlers, the first showing and the bar's range.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "assets/pictures.h"
#include "ui/desktop_application.h"
#include "ui/jpeg_decoder.h"
#include "ui/window.h"
#include "window_driver.h"

namespace ui_test {

ui::WindowContent ProgramContent() {
    return {"Ворталон - Trelvik_3", ui::DecodeJpeg(assets::StripJpeg()),
            ui::DecodeJpeg(assets::BannerJpeg())};
}

}  // namespace ui_test

namespace {

using namespace std::chrono_literals;
using ui_test::SeenBox;

constexpr const char* kTitle = "Ворталон - SQL";

class WindowContract : public testing::Test {
  protected:
    WindowContract() { application.SetTitle(kTitle); }

    // Ends the loop of a test that shows the window, as an end request does; the window system
    // keeps no quit message for the next test.
    void EndTheLoop() {
        application.Terminate();
        application.Run(window);
    }

    ui::DesktopApplication application;
    ui::Window window{application, ui_test::ProgramContent()};
    int ticks = 0;
};

TEST_F(WindowContract, BoxesShowTheirCaptionOrTheTitleAndTheReportAddsTheFullStop) {
    ui_test::BoxAnswerer answerer;
    application.ShowMessageBox("Выполнено!", "", ui::MessageIcon::None);
    application.ShowMessageBox("Файл настроек не найден. Приложение будет закрыто.", "Ошибка",
                               ui::MessageIcon::Error);
    application.ShowException(std::runtime_error("Form1.pFIBQuery13: lock conflict"));

    EXPECT_EQ(answerer.Boxes(),
              (std::vector<SeenBox>{
                  {kTitle, "Выполнено!", ui::MessageIcon::None, 1},
                  {"Ошибка", "Файл настроек не найден. Приложение будет закрыто.",
                   ui::MessageIcon::Error, 1},
                  {kTitle, "Form1.pFIBQuery13: lock conflict.", ui::MessageIcon::Error, 1}}));
}

TEST_F(WindowContract, BoxesAreSkippedOnceTheEndIsRequested) {
    ui_test::BoxAnswerer answerer;
    EXPECT_FALSE(application.Terminated());
    application.Terminate();
    EXPECT_TRUE(application.Terminated());

    application.ShowMessageBox("Выполнено!", "", ui::MessageIcon::None);
    application.ShowException(std::runtime_error("late error"));
    EXPECT_TRUE(answerer.Boxes().empty());
    application.Run(window);
}

TEST_F(WindowContract, TheEndRequestEndsTheLoopAfterThePostedMessagesAndBeforeADueTick) {
    std::vector<int> delivered;
    window.SetStartTick(1ms, [&] { ++ticks; });
    ui_test::Post([&] {
        std::this_thread::sleep_for(20ms);  // the tick is due
        for (int message = 1; message <= 3; ++message) {
            ui_test::Post([&delivered, message] { delivered.push_back(message); });
        }
        application.Terminate();
    });

    application.Run(window);

    EXPECT_EQ(delivered, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ticks, 0);
}

TEST_F(WindowContract, AnEndRequestBeforeTheLoopShowsTheWindowAndEndsWithoutATick) {
    window.SetStartTick(1ms, [&] { ++ticks; });
    application.Terminate();  // as a failed start-up does while the window is created

    application.Run(window);

    EXPECT_TRUE(ui_test::IsShown(window));
    EXPECT_EQ(ticks, 0);
}

TEST_F(WindowContract, TheStartTickRunsOnceAndItsEndRequestEndsTheLoopWhileItLetsMessagesThrough) {
    window.SetStartTick(1ms, [&] {
        ++ticks;
        application.Terminate();
        for (int row = 0; row < 10; ++row) {
            std::this_thread::sleep_for(3ms);
            application.ProcessMessages();
        }
    });

    application.Run(window);  // the quit message is retrieved inside the handler; Run still ends

    EXPECT_EQ(ticks, 1);
}

TEST_F(WindowContract, ATickDueOnceTheEndIsRequestedIsDroppedWhileAHandlerLetsMessagesThrough) {
    window.SetStartTick(1ms, [&] { ++ticks; });
    ui_test::Post([&] {
        application.Terminate();
        // The quit message is retrieved at the first look; the tick falls due after it.
        for (int row = 0; row < 10; ++row) {
            std::this_thread::sleep_for(3ms);
            application.ProcessMessages();
        }
    });

    application.Run(window);

    EXPECT_EQ(ticks, 0);
}

TEST_F(WindowContract, TheStartTickComesNoEarlierThanItsDelayAndAfterThePostedMessages) {
    std::vector<std::string> order;
    const auto start = std::chrono::steady_clock::now();
    auto ticked = start;
    window.SetStartTick(50ms, [&] {
        ticked = std::chrono::steady_clock::now();
        order.push_back("tick");
        // Posted while nothing else waits: these come after the tick's handler.
        ui_test::Post([&] { application.Terminate(); });
    });
    ui_test::Post([&] {
        std::this_thread::sleep_for(80ms);  // the tick is due, behind these messages
        for (int message = 0; message < 3; ++message) {
            ui_test::Post([&] { order.push_back("message"); });
        }
    });

    application.Run(window);

    EXPECT_EQ(order, (std::vector<std::string>{"message", "message", "message", "tick"}));
    EXPECT_GE(ticked - start, 50ms);
}

TEST_F(WindowContract, ClosingTheWindowIsTheEndRequestAndTheWindowStays) {
    window.SetStartTick(5ms, [&] { ui_test::CloseAsTheOperator(window); });

    application.Run(window);

    EXPECT_TRUE(application.Terminated());
    EXPECT_TRUE(ui_test::IsShown(window));  // until it is destroyed
}

TEST_F(WindowContract, IsCentredOnTheFirstShowingOnly) {
    window.Show();
    EXPECT_TRUE(ui_test::IsShown(window));
    EXPECT_EQ(ui_test::FramePosition(window), ui_test::CentredFramePosition(window));

    // Moved by the operator, hidden and shown again: it stays where it was put.
    ui_test::MoveFrameTo(window, {3, 4});
    ui_test::Hide(window);
    window.Show();
    EXPECT_EQ(ui_test::FramePosition(window), (ui_test::Point{3, 4}));
    EndTheLoop();
}

// An error that is, and one that is not, a std::exception: it reaches the default error report
// and never the window system, and the loop goes on.
class StartTickErrors : public WindowContract, public testing::WithParamInterface<bool> {};

TEST_P(StartTickErrors, ReachTheDefaultErrorReportAndTheLoopGoesOn) {
    const bool standard_error = GetParam();
    int answered = 0;
    ui_test::BoxAnswerer answerer([&] {
        // The loop ends once the report has been answered.
        ui_test::Post([&] {
            ++answered;
            application.Terminate();
        });
    });
    window.SetStartTick(5ms, [standard_error] {
        if (standard_error) {
            throw std::runtime_error("handler failed");
        }
        throw 42;
    });

    EXPECT_NO_THROW(application.Run(window));

    EXPECT_EQ(answered, 1);
    EXPECT_EQ(answerer.Boxes(),
              (std::vector<SeenBox>{{kTitle, standard_error ? "handler failed." : "Unknown error.",
                                     ui::MessageIcon::Error, 1}}));
}

INSTANTIATE_TEST_SUITE_P(StdAndOther, StartTickErrors, testing::Bool());

// Changes the fill pass or the window makes to the bar, and the position kept.
struct BarCase {
    const char* name;
    int max;  // negative: left as it is
    std::vector<int> positions;
    int steps;  // then SetBarPosition(BarPosition() + 1), so many times
    int position;
    friend std::ostream& operator<<(std::ostream& out, const BarCase& c) { return out << c.name; }
};

class BarRange : public WindowContract, public testing::WithParamInterface<BarCase> {};

TEST_P(BarRange, KeepsThePositionWithinZeroToMax) {
    const BarCase& bar = GetParam();
    if (bar.max >= 0) {
        window.SetBarMax(bar.max);
    }
    for (int position : bar.positions) {
        window.SetBarPosition(position);
    }
    for (int step = 0; step < bar.steps; ++step) {
        window.SetBarPosition(window.BarPosition() + 1);
    }
    EXPECT_EQ(window.BarPosition(), bar.position);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, BarRange,
    testing::Values(BarCase{"Untouched", -1, {}, 0, 0},
                    BarCase{"ARangeOfAHundredUntilSet", -1, {101}, 0, 100},
                    BarCase{"Inside", 100, {50}, 0, 50}, BarCase{"AboveASmallMax", 3, {4}, 0, 3},
                    BarCase{"BelowZero", 3, {-1}, 0, 0}, BarCase{"EmptyRange", 0, {1}, 0, 0},
                    BarCase{"LargestRange", 2147483647, {2147483647}, 0, 2147483647},
                    // The pass's steps: more rows than counted leave the bar full.
                    BarCase{"MoreStepsThanCounted", 3, {0}, 5, 3}),
    [](const testing::TestParamInfo<BarCase>& param) { return param.param.name; });

TEST_F(WindowContract, TheBarRejectsANegativeMaxAndASmallerMaxPullsThePositionDown) {
    window.SetBarPosition(40);
    EXPECT_THROW(window.SetBarMax(-1), std::out_of_range);
    EXPECT_EQ(window.BarPosition(), 40);
    window.SetBarMax(10);
    EXPECT_EQ(window.BarPosition(), 10);
}

}  // namespace
