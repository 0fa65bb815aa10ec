/*
 * Builds a form holding two overlapping pictures and a progress bar, then checks the Qt widgets
 * behind them: window flags, fixed size, geometry, placement on showing, and drawn pixels. Each
 * test gets a new fixture whose constructor lays everything out but leaves the form hidden, so a
 * test that needs it visible calls Show itself. The drawing test grabs the whole window and
 * compares it with separately decoded copies of the source pictures.
 */
#include "ui/form.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QScreen>
#include <QWidget>
#include <cstdlib>

#include "assets/pictures.h"
#include "pixel_at.h"
#include "ui/desktop_application.h"
#include "ui/image.h"
#include "ui/jpeg_decoder.h"
#include "ui/progress_bar.h"
#include "ui/qt/native.h"

namespace {

constexpr ui::Color kPaleBlue{226, 235, 250};  // #E2EBFA

// The main window's layout: strip over the top band, banner over it, progress bar along the
// bottom.
class FormTest : public testing::Test {
  protected:
    FormTest() : form(application), strip(form), banner(form), progress(form) {
        form.SetCaption("Ворталон - Trelvik_3");
        form.SetClientSize({420, 160});
        form.SetColor(kPaleBlue);
        form.SetFont({"Tahoma", 8});
        strip.SetBounds({0, 0, 420, 89});
        strip.SetStretch(true);
        strip.SetPicture(ui::DecodeJpeg(assets::StripJpeg()));
        // The banner gets no SetBounds: it stays at the origin and takes 411x89 from its picture,
        // which leaves columns 411 to 419 of the strip uncovered.
        banner.SetAutoSize(true);
        banner.SetPicture(ui::DecodeJpeg(assets::BannerJpeg()));
        progress.SetBounds({0, 143, 420, 17});
    }

    QImage Rendered() { return ui::NativeWidget(form).grab().toImage(); }

    // Declaration order matters here: the form is built on the application and the controls on the
    // form, and destruction runs in reverse. The banner comes after the strip because Qt stacks a
    // later sibling above an earlier one.
    ui::DesktopApplication application;
    ui::Form form;
    ui::Image strip;
    ui::Image banner;
    ui::ProgressBar progress;
};

TEST_F(FormTest, HasAFixedDialogFrameWithTheCloseButtonOnly) {
    const QWidget& window = ui::NativeWidget(form);
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(window.isWindow());
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(window.minimumSize(), QSize(420, 160));
    EXPECT_EQ(window.maximumSize(), QSize(420, 160));
    EXPECT_EQ(window.size(), QSize(420, 160));
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Ворталон - Trelvik_3"));
    EXPECT_EQ(window.font().family(), "Tahoma");
    EXPECT_EQ(window.font().pointSize(), 8);
}

TEST_F(FormTest, ControlsLieWhereTheyAreSetAndAnAutoSizedImageTakesItsPicturesSize) {
    EXPECT_EQ(ui::NativeWidget(strip).geometry(), QRect(0, 0, 420, 89));
    EXPECT_EQ(ui::NativeWidget(banner).geometry(), QRect(0, 0, 411, 89));
    EXPECT_EQ(ui::NativeWidget(progress).geometry(), QRect(0, 143, 420, 17));
}

TEST_F(FormTest, ShowRunsOnShowFirstThenCentresOnTheFirstShowingOnly) {
    QWidget& window = ui::NativeWidget(form);
    // Starts as true so that the check for false below also fails if the handler never runs.
    bool visible_during_on_show = true;
    int showings = 0;
    form.SetOnShow([&] {
        visible_during_on_show = window.isVisible();
        ++showings;
    });

    form.Show();

    EXPECT_EQ(showings, 1);
    EXPECT_FALSE(visible_during_on_show);
    EXPECT_TRUE(window.isVisible());
    // The expected corner uses the full screen geometry and the size including the window frame. A
    // frame 420 wide on a screen 1920 wide gives x = (1920 - 420) / 2 = 750.
    const QRect screen = window.screen()->geometry();
    const QSize frame = window.frameGeometry().size();
    EXPECT_EQ(window.pos(),
              QPoint((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2));

    // Moved by the operator, hidden and shown again: it stays where it was put.
    window.move(3, 4);
    window.hide();
    form.Show();
    EXPECT_EQ(showings, 2);
    EXPECT_EQ(window.pos(), QPoint(3, 4));
}

TEST_F(FormTest, ShowsItsControls) {
    form.Show();
    EXPECT_TRUE(ui::NativeWidget(strip).isVisible());
    EXPECT_TRUE(ui::NativeWidget(banner).isVisible());
    EXPECT_TRUE(ui::NativeWidget(progress).isVisible());
}

// Compares channel by channel; the default tolerance of 0 demands an exact match, and a failure
// prints the coordinates.
void ExpectPixel(const QImage& image, int x, int y, QColor expected, int tolerance = 0) {
    const QColor actual = image.pixelColor(x, y);
    EXPECT_LE(std::abs(actual.red() - expected.red()), tolerance) << x << "," << y;
    EXPECT_LE(std::abs(actual.green() - expected.green()), tolerance) << x << "," << y;
    EXPECT_LE(std::abs(actual.blue() - expected.blue()), tolerance) << x << "," << y;
}

TEST_F(FormTest, DrawsBannerOverStripOverThePaleBlueBackground) {
    form.Show();
    const QImage window = Rendered();
    // Stops the test on a wrong size, since the coordinates below assume one image pixel per
    // window unit and must lie inside the image.
    ASSERT_EQ(window.size(), QSize(420, 160));

    // The banner, unscaled, where it lies over the strip.
    const ui::Picture picture = ui::DecodeJpeg(assets::BannerJpeg());
    // Includes the banner's first pixel and its last, (410, 88), so a shift or scaling at either
    // end shows up.
    for (const auto& [x, y] : {std::pair{0, 0}, {44, 44}, {120, 40}, {410, 88}}) {
        const auto pixel = ui_test::PixelAt(picture, x, y);
        ExpectPixel(window, x, y, QColor(pixel.red, pixel.green, pixel.blue));
    }
    // The strip, stretched, in the columns right of the banner.
    const ui::Picture strip_picture = ui::DecodeJpeg(assets::StripJpeg());
    for (int y : {0, 44, 88}) {
        // Maps a window row to one of the picture's 88 rows, rounding down: 44 * 88 / 89 = 43, and
        // the bottom row 88 gives 87, the last valid one.
        const auto pixel = ui_test::PixelAt(strip_picture, 0, y * 88 / 89);
        ExpectPixel(window, 415, y, QColor(pixel.red, pixel.green, pixel.blue), 2);
    }
    // The form's own colour in the band between the pictures and the bar.
    for (int y : {89, 110, 142}) {
        // Rows 89 and 142 are the band's edges: the pictures end at row 88 and the bar begins at
        // 143.
        ExpectPixel(window, 200, y, QColor(0xE2, 0xEB, 0xFA));
    }
}

}  // namespace
