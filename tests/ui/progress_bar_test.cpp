#include "ui/progress_bar.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "ui/desktop_application.h"
#include "ui/form.h"
#include "ui/qt/native.h"

namespace {

class ProgressBarTest : public testing::Test {
  protected:
    ProgressBarTest() : form(application), bar(form) { bar.SetBounds({0, 0, 420, 17}); }

    // The range's top as the bar publishes it to tools and tests.
    int Max() const { return ui::NativeWidget(bar).property("max").toInt(); }

    ui::DesktopApplication application;
    ui::Form form;
    ui::ProgressBar bar;
};

// One change the fill pass or the window makes to the bar.
struct Change {
    enum class Kind { Max, Position, Steps } kind;
    int value;  // the new max or position, or how many steps of SetPosition(Position() + 1)
};
constexpr Change MaxTo(int value) {
    return {Change::Kind::Max, value};
}
constexpr Change PositionTo(int value) {
    return {Change::Kind::Position, value};
}
constexpr Change Steps(int count) {
    return {Change::Kind::Steps, count};
}

struct RangeCase {
    const char* name;
    std::vector<Change> changes;
    int max;       // the range's top afterwards
    int position;  // the position kept
    friend std::ostream& operator<<(std::ostream& out, const RangeCase& c) { return out << c.name; }
};

class ProgressBarRange : public ProgressBarTest, public testing::WithParamInterface<RangeCase> {};

TEST_P(ProgressBarRange, KeepsThePositionWithinZeroToMax) {
    for (const Change& change : GetParam().changes) {
        switch (change.kind) {
            case Change::Kind::Max:
                bar.SetMax(change.value);
                break;
            case Change::Kind::Position:
                bar.SetPosition(change.value);
                break;
            case Change::Kind::Steps:
                for (int step = 0; step < change.value; ++step) {
                    bar.SetPosition(bar.Position() + 1);
                }
                break;
        }
    }
    EXPECT_EQ(Max(), GetParam().max);
    EXPECT_EQ(bar.Position(), GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ProgressBarRange,
    testing::Values(
        RangeCase{"Untouched", {}, 100, 0},
        RangeCase{"Inside", {MaxTo(100), PositionTo(50)}, 100, 50},
        RangeCase{"AtMax", {MaxTo(100), PositionTo(100)}, 100, 100},
        RangeCase{"AboveMax", {MaxTo(100), PositionTo(101)}, 100, 100},
        RangeCase{"AboveASmallMax", {MaxTo(3), PositionTo(4)}, 3, 3},
        RangeCase{"BelowZero", {MaxTo(3), PositionTo(-1)}, 3, 0},
        RangeCase{"EmptyRange", {MaxTo(0), PositionTo(1)}, 0, 0},
        RangeCase{
            "LargestRange", {MaxTo(2147483647), PositionTo(2147483647)}, 2147483647, 2147483647},
        // The pass's steps: more rows than counted leave the bar full.
        RangeCase{"MoreStepsThanCounted", {MaxTo(3), PositionTo(0), Steps(5)}, 3, 3},
        RangeCase{"ASmallerMaxPullsThePositionDown", {PositionTo(80), MaxTo(10)}, 10, 10}),
    [](const testing::TestParamInfo<RangeCase>& param) { return param.param.name; });

TEST_F(ProgressBarTest, RejectsANegativeMax) {
    EXPECT_THROW(bar.SetMax(-1), std::out_of_range);
    EXPECT_EQ(Max(), 100);
}

TEST_F(ProgressBarTest, FillsItsShareInSegments) {
    bar.SetMax(4);
    bar.SetPosition(1);  // a quarter
    const QImage image = ui::NativeWidget(bar).grab().toImage();
    const int middle = image.height() / 2;
    const auto is_fill = [&](int x) {
        const QColor color = image.pixelColor(x, middle);
        return color.blue() > color.red() + 60;
    };
    int filled = 0;
    int gaps = 0;
    for (int x = 2; x < image.width() - 2; ++x) {
        filled += is_fill(x) ? 1 : 0;
        gaps += x > 2 && is_fill(x - 1) && !is_fill(x) && x < 100 ? 1 : 0;
    }
    // About a quarter of the inner width, in several segments, nothing beyond.
    EXPECT_NEAR(filled, 416 / 4 * 8 / 10, 12);
    EXPECT_GE(gaps, 8);
    EXPECT_FALSE(is_fill(300));
}

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
  public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// The fill pass's use of the bar, a step per row, with the pending messages let through after
// every step (the pass does so at most once a frame; every step is the harder case for the
// repaint count).
struct PassCase {
    int max;
    int steps;     // SetPosition(Position() + 1), each followed by ProcessMessages
    int jump_to;   // then a last SetPosition to this, when not negative
    int expected;  // the position in the end
    friend std::ostream& operator<<(std::ostream& out, const PassCase& c) {
        out << "max " << c.max << ", " << c.steps << " steps";
        return c.jump_to < 0 ? out : out << ", then to " << c.jump_to;
    }
};

// A bar of the main window's width on a shown window, as the pass finds it.
class ProgressBarOnScreen : public testing::TestWithParam<PassCase> {
  protected:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 17;
    static constexpr int kInnerWidth = kWidth - 4;  // inside the frame and padding

    ProgressBarOnScreen() : form(application), bar(form), paints(ui::NativeWidget(bar)) {
        form.SetClientSize({kWidth, kHeight});
        bar.SetBounds({0, 0, kWidth, kHeight});
        form.Show();
        ProcessMessagesUntil([&] { return paints.count > 0; });
    }

    // Lets messages through until `done` holds; gives up after two seconds, which only a fault
    // makes it reach.
    template <typename Done>
    void ProcessMessagesUntil(Done done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 2000) {
            application.ProcessMessages();
        }
    }

    // The bar's pixels in the window as the screen has them, not painted anew.
    QImage OnScreen() const {
        const QWidget& widget = ui::NativeWidget(bar);
        return widget.screen()
            ->grabWindow(ui::NativeWidget(form).winId(), widget.x(), widget.y(), kWidth, kHeight)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // A bar of the same size painted whole at `position` of `max`.
    QImage PaintedWhole(int max, int position) {
        ui::ProgressBar fresh(form);
        fresh.SetBounds({0, 0, kWidth, kHeight});
        fresh.SetMax(max);
        fresh.SetPosition(position);
        return ui::NativeWidget(fresh).grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    ui::DesktopApplication application;
    ui::Form form;
    ui::ProgressBar bar;
    PaintCounter paints;
};

TEST_P(ProgressBarOnScreen, RepaintsOnlyWhenTheFillMovesAndEndsShowingTheExactPosition) {
    const PassCase& pass = GetParam();
    paints.count = 0;
    bar.SetMax(pass.max);
    bar.SetPosition(0);
    for (int row = 0; row < pass.steps; ++row) {
        bar.SetPosition(bar.Position() + 1);
        application.ProcessMessages();
    }
    if (pass.jump_to >= 0) {
        bar.SetPosition(pass.jump_to);
        application.ProcessMessages();
    }
    const int paints_in_pass = paints.count;

    EXPECT_EQ(bar.Position(), pass.expected);
    EXPECT_EQ(ui::NativeWidget(bar).property("position").toInt(), pass.expected);
    // A repaint for the new maximum, one per column the fill can move, one for a jump back.
    EXPECT_LE(paints_in_pass, kInnerWidth + 2);
    // The last change is drawn even when no further row comes to ask for it.
    const QImage expected = PaintedWhole(pass.max, pass.expected);
    ProcessMessagesUntil([&] { return OnScreen() == expected; });
    EXPECT_TRUE(OnScreen() == expected);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, ProgressBarOnScreen,
    testing::Values(PassCase{5000, 5000, -1, 5000},  // far more rows than columns
                    PassCase{37, 37, -1, 37},        // every row moves the fill
                    PassCase{1000, 999, -1, 999},    // one row short of full
                    PassCase{300, 420, -1, 300},     // more rows than counted: stays full
                    PassCase{1000, 1000, 330, 330},  // the fill drawn back
                    PassCase{0, 5, -1, 0}));         // an empty range stays empty

}  // namespace
