#include "ui/frame_paced_messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <ostream>
#include <string_view>
#include <vector>

#include "ui/application.h"

namespace {

using namespace std::chrono_literals;
using Clock = ui::FramePacedMessages::Clock;

// Counts the looks at the queue; nothing else of it is used.
class LookCounter final : public ui::Application {
  public:
    void ShowMessageBox(std::string_view, std::string_view, ui::MessageIcon) override {}
    void ShowException(const std::exception&) override {}
    void Terminate() override {}
    bool Terminated() const override { return false; }
    void ProcessMessages() override { ++looks; }

    int looks = 0;
};

// A loop's calls, at the given times from the clock's epoch, and which of them look.
struct PaceCase {
    const char* name;
    std::vector<Clock::duration> calls;
    std::vector<bool> looks;
    friend std::ostream& operator<<(std::ostream& out, const PaceCase& c) { return out << c.name; }
};

class FramePace : public testing::TestWithParam<PaceCase> {};

TEST_P(FramePace, LooksAtMostOnceAFrameCountedFromTheLastLook) {
    const PaceCase& pace = GetParam();
    Clock::time_point now{};
    LookCounter application;
    ui::FramePacedMessages messages(application, [&now] { return now; });
    std::vector<bool> looked;
    for (const Clock::duration call : pace.calls) {
        now = Clock::time_point{} + call;
        const int before = application.looks;
        messages.LetThrough();
        looked.push_back(application.looks != before);
    }
    EXPECT_EQ(looked, pace.looks);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, FramePace,
    testing::Values(PaceCase{"FirstCallLooksEvenAtTheClocksEpoch", {0ms}, {true}},
                    PaceCase{"CallsWithinAFrameReturnAtOnce",
                             {0ms, 1ms, 15ms, 15999us},
                             {true, false, false, false}},
                    PaceCase{"EachFullFrameBringsOneLook",
                             {0ms, 8ms, 16ms, 31ms, 32ms, 47ms, 48ms},
                             {true, false, true, false, true, false, true}},
                    // A row that took long looks at once after it; the next frame counts from
                    // there, with no burst of looks to catch up.
                    PaceCase{"AfterALongRowTheFrameStartsAnew",
                             {0ms, 100ms, 101ms, 115ms, 116ms},
                             {true, true, false, false, true}}),
    [](const testing::TestParamInfo<PaceCase>& pace) { return pace.param.name; });

}  // namespace
