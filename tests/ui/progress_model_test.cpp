#include "ui/progress_model.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

constexpr int kBarWidth = 420;  // the main window's bar: 416 inner columns, 42 segments

// The fill pass's use of the bar: the maximum, the position 0, then a step per row, and at
// times a last jump; every call that reports a changed drawn step costs a repaint.
struct PassCase {
    const char* name;
    int width;
    int max;
    int rows;
    int jump_to;  // a last SetPosition to this, when not negative
    int repaints;
    int step;  // in the end
    int fill_end;
    friend std::ostream& operator<<(std::ostream& out, const PassCase& c) { return out << c.name; }
};

class ProgressModelPass : public testing::TestWithParam<PassCase> {};

TEST_P(ProgressModelPass, RepaintsOncePerDrawnStepAndEndsAtTheExactShare) {
    const PassCase& pass = GetParam();
    ui::ProgressModel model;
    model.SetWidth(pass.width);
    int repaints = model.SetMax(pass.max) ? 1 : 0;
    repaints += model.SetPosition(0) ? 1 : 0;
    for (int row = 0; row < pass.rows; ++row) {
        repaints += model.SetPosition(model.Position() + 1) ? 1 : 0;
    }
    if (pass.jump_to >= 0) {
        repaints += model.SetPosition(pass.jump_to) ? 1 : 0;
    }

    EXPECT_EQ(repaints, pass.repaints);
    EXPECT_EQ(model.Step(), pass.step);
    EXPECT_EQ(model.FillEnd(), pass.fill_end);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, ProgressModelPass,
    testing::Values(
        // Far more rows than segments: a repaint per segment, not per row; full at the end.
        PassCase{"ManyRows", kBarWidth, 20000, 20000, -1, 42, 42, 416},
        // Fewer rows than segments: every row moves the fill.
        PassCase{"FewRows", kBarWidth, 37, 37, -1, 37, 42, 416},
        // One row short of the count: the last segment stays empty.
        PassCase{"OneRowShort", kBarWidth, 1000, 999, -1, 41, 41, 408},
        // More rows than counted: the bar stays full and draws nothing more.
        PassCase{"MoreRowsThanCounted", kBarWidth, 300, 420, -1, 42, 42, 416},
        // The fill drawn back to a third: one repaint more.
        PassCase{"DrawnBack", kBarWidth, 1000, 1000, 330, 43, 13, 128},
        // An empty range stays empty.
        PassCase{"EmptyRange", kBarWidth, 0, 5, -1, 0, 0, 0},
        // A bar with room for one segment, cut short by the frame.
        PassCase{"OneSegment", 10, 50, 50, -1, 1, 1, 6},
        // A bar with no room inside its frame draws no fill at all.
        PassCase{"NoRoom", 4, 10, 10, -1, 0, 0, 0}),
    [](const testing::TestParamInfo<PassCase>& param) { return std::string(param.param.name); });

// A bar of the main window's width.
class ProgressModelTest : public testing::Test {
  protected:
    ProgressModelTest() { model.SetWidth(kBarWidth); }

    ui::ProgressModel model;
};

TEST_F(ProgressModelTest, StartsEmptyWithRangeZeroToHundred) {
    EXPECT_EQ(model.Max(), 100);
    EXPECT_EQ(model.Position(), 0);
    EXPECT_EQ(model.Steps(), 42);
    EXPECT_EQ(model.Step(), 0);
}

TEST_F(ProgressModelTest, TheLargestRangeDoesNotOverflow) {
    static_cast<void>(model.SetMax(INT_MAX));
    EXPECT_TRUE(model.SetPosition(INT_MAX - 1));
    EXPECT_EQ(model.Step(), 41);
    EXPECT_TRUE(model.SetPosition(INT_MAX));
    EXPECT_EQ(model.Step(), 42);
}

TEST_F(ProgressModelTest, ANegativeMaxIsRejectedAndChangesNothing) {
    EXPECT_TRUE(model.SetPosition(50));
    EXPECT_THROW(static_cast<void>(model.SetMax(-1)), std::out_of_range);
    EXPECT_EQ(model.Max(), 100);
    EXPECT_EQ(model.Position(), 50);
    EXPECT_EQ(model.Step(), 21);
}

TEST_F(ProgressModelTest, ASmallerMaxPullsThePositionDownAndRepaintsOnlyWhenTheFillMoves) {
    EXPECT_TRUE(model.SetPosition(80));
    EXPECT_TRUE(model.SetMax(10));  // the position is pulled down to 10 of 10: full
    EXPECT_EQ(model.Position(), 10);
    EXPECT_EQ(model.Step(), 42);
    EXPECT_FALSE(model.SetMax(5));  // pulled down again, still full
    EXPECT_EQ(model.Position(), 5);
    EXPECT_TRUE(model.SetPosition(-3));  // a negative position leaves the bar empty
    EXPECT_EQ(model.Position(), 0);
    EXPECT_EQ(model.Step(), 0);
}

TEST_F(ProgressModelTest, ANewWidthKeepsThePositionAndTakesItsOwnSegments) {
    EXPECT_TRUE(model.SetPosition(50));
    EXPECT_EQ(model.Step(), 21);

    model.SetWidth(220);  // 216 inner columns: 22 segments
    EXPECT_EQ(model.Position(), 50);
    EXPECT_EQ(model.Steps(), 22);
    EXPECT_EQ(model.Step(), 11);
    EXPECT_EQ(model.FillEnd(), 108);
}

}  // namespace
