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

TEST_F(ProgressBarTest, StartsEmptyWithRangeZeroToHundred) {
    EXPECT_EQ(Max(), 100);
    EXPECT_EQ(bar.Position(), 0);
}

struct ClampCase {
    int max;
    int position;
    int kept;
    friend std::ostream& operator<<(std::ostream& out, const ClampCase& c) {
        return out << "max " << c.max << " position " << c.position;
    }
};

class ProgressBarClamping : public ProgressBarTest,
                            public testing::WithParamInterface<ClampCase> {};

TEST_P(ProgressBarClamping, KeepsThePositionWithinZeroToMax) {
    bar.SetMax(GetParam().max);
    bar.SetPosition(GetParam().position);
    EXPECT_EQ(bar.Position(), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Positions, ProgressBarClamping,
                         testing::Values(ClampCase{100, 50, 50}, ClampCase{100, 100, 100},
                                         ClampCase{100, 101, 100}, ClampCase{3, 4, 3},
                                         ClampCase{3, -1, 0}, ClampCase{0, 1, 0},
                                         ClampCase{2147483647, 2147483647, 2147483647}));

TEST_F(ProgressBarTest, StaysFullWhenMoreStepsComeThanCounted) {
    bar.SetMax(3);
    bar.SetPosition(0);
    for (int step = 0; step < 5; ++step) {
        bar.SetPosition(bar.Position() + 1);
    }
    EXPECT_EQ(bar.Position(), 3);
}

TEST_F(ProgressBarTest, ASmallerMaxPullsThePositionDown) {
    bar.SetPosition(80);
    bar.SetMax(10);
    EXPECT_EQ(bar.Position(), 10);
}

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

// The fill pass's use of the bar: a step per row and the pending messages let through after it.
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
