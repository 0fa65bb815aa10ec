#include "ui/progress_bar.h"

#include <gtest/gtest.h>

#include <QImage>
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

}  // namespace
