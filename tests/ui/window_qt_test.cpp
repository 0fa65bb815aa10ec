// The Qt window as tools and the operator see it: the application's icon, the frame, the
// pictures over the pale-blue band, the start timer as Qt shows it, and the bar's properties and
// repaints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <ostream>

#include "assets/pictures.h"
#include "modal_box_watcher.h"
#include "pixel_at.h"
#include "ui/desktop_application.h"
#include "ui/jpeg_decoder.h"
#include "ui/qt/native.h"
#include "ui/window.h"
#include "window_driver.h"

namespace {

using namespace std::chrono_literals;

QWidget& BarOf(const ui::Window& window) {
    return *ui::NativeWidget(window).findChild<QWidget*>("Progress");
}

QTimer* StartTimerOf(const ui::Window& window) {
    return ui::NativeWidget(window).findChild<QTimer*>("StartTimer");
}

TEST(QtApplicationIdentity, TheGivenIconIsTheIconOfTheApplicationAndItsWindow) {
    const auto png = assets::IconPng();
    const QImage icon = QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG")
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(icon.isNull());
    const auto shown = [](const QIcon& shown_icon) {
        return shown_icon.pixmap(32, 32).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
    };

    ui::DesktopApplication application({"vortalon-sql", png});
    ui::Window window(application, ui_test::ProgramContent());

    EXPECT_EQ(shown(QApplication::windowIcon()), icon);
    EXPECT_EQ(shown(ui::NativeWidget(window).windowIcon()), icon);
}

// The program's icon picture as Qt reads it for the application: a PNG, which never passes
// through the JPEG decoder.
TEST(QtApplicationIdentity, TheIconPictureIsA32PixelSquareWithTransparentCorners) {
    const auto png = assets::IconPng();
    const QImage icon = QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG");
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.width(), 32);
    EXPECT_EQ(icon.height(), 32);
    EXPECT_TRUE(icon.hasAlphaChannel());
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(16, 16)), 255);
}

class QtWindow : public testing::Test {
  protected:
    ui::DesktopApplication application;
    ui::Window window{application, ui_test::ProgramContent()};
};

TEST_F(QtWindow, HasAFixedDialogFrameWithTheCloseButtonOnlyAndTheBarAlongTheBottom) {
    const QWidget& widget = ui::NativeWidget(window);
    const Qt::WindowFlags flags = widget.windowFlags();
    EXPECT_TRUE(widget.isWindow());
    EXPECT_EQ(widget.objectName(), "MainWindow");
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(widget.minimumSize(), QSize(420, 160));
    EXPECT_EQ(widget.maximumSize(), QSize(420, 160));
    EXPECT_EQ(widget.windowTitle(), QString::fromUtf8("Ворталон - Trelvik_3"));
    EXPECT_EQ(BarOf(window).geometry(), QRect(0, 143, 420, 17));
}

void ExpectPixel(const QImage& image, int x, int y, QColor expected, int tolerance = 0) {
    const QColor actual = image.pixelColor(x, y);
    EXPECT_LE(std::abs(actual.red() - expected.red()), tolerance) << x << "," << y;
    EXPECT_LE(std::abs(actual.green() - expected.green()), tolerance) << x << "," << y;
    EXPECT_LE(std::abs(actual.blue() - expected.blue()), tolerance) << x << "," << y;
}

TEST_F(QtWindow, DrawsTheBannerOverTheStripOverThePaleBlueBand) {
    window.Show();
    const QImage rendered = ui::NativeWidget(window).grab().toImage();
    ASSERT_EQ(rendered.size(), QSize(420, 160));

    // The banner, unscaled, where it lies over the strip.
    const ui::Picture banner = ui::DecodeJpeg(assets::BannerJpeg());
    for (const auto& [x, y] : {std::pair{0, 0}, {44, 44}, {120, 40}, {410, 88}}) {
        const auto pixel = ui_test::PixelAt(banner, x, y);
        ExpectPixel(rendered, x, y, QColor(pixel.red, pixel.green, pixel.blue));
    }
    // The strip, stretched, in the columns right of the banner.
    const ui::Picture strip = ui::DecodeJpeg(assets::StripJpeg());
    for (int y : {0, 44, 88}) {
        const auto pixel = ui_test::PixelAt(strip, 0, y * 88 / 89);
        ExpectPixel(rendered, 415, y, QColor(pixel.red, pixel.green, pixel.blue), 2);
    }
    // The window's own colour in the band between the pictures and the bar.
    for (int y : {89, 110, 142}) {
        ExpectPixel(rendered, 200, y, QColor(0xE2, 0xEB, 0xFA));
    }
}

TEST_F(QtWindow, TheStartTimerIsArmedByTheShowingAndStopsAtItsTick) {
    QTimer* timer = StartTimerOf(window);
    ASSERT_NE(timer, nullptr);
    int ticks = 0;
    window.SetStartTick(250ms, [&] { ++ticks; });
    EXPECT_FALSE(timer->isActive());  // not before the window shows

    window.Show();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 250);
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);

    ASSERT_TRUE(ui_test::ProcessEventsUntil([&] { return ticks == 1; }));
    EXPECT_FALSE(timer->isActive());
    window.Show();  // shown again: the tick has had its turn
    EXPECT_FALSE(timer->isActive());
    ui_test::ProcessEventsFor(300ms);
    EXPECT_EQ(ticks, 1);
}

TEST_F(QtWindow, TheBarShowsItsRangeAndPositionAsPropertiesAndFillsItsShareInSegments) {
    const QWidget& bar = BarOf(window);
    EXPECT_EQ(bar.property("max").toInt(), 100);
    window.SetBarMax(4);
    window.SetBarPosition(1);  // a quarter
    EXPECT_EQ(bar.property("max").toInt(), 4);
    EXPECT_EQ(bar.property("position").toInt(), 1);
    window.Show();

    const QImage image = BarOf(window).grab().toImage();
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
    int steps;     // SetBarPosition(BarPosition() + 1), each followed by ProcessMessages
    int jump_to;   // then a last SetBarPosition to this, when not negative
    int expected;  // the position in the end
    friend std::ostream& operator<<(std::ostream& out, const PassCase& c) {
        out << "max " << c.max << ", " << c.steps << " steps";
        return c.jump_to < 0 ? out : out << ", then to " << c.jump_to;
    }
};

class QtBarOnScreen : public QtWindow, public testing::WithParamInterface<PassCase> {
  protected:
    static constexpr int kInnerWidth = 420 - 4;  // inside the frame and padding

    QtBarOnScreen() : paints(BarOf(window)) {
        window.Show();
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
        const QWidget& bar = BarOf(window);
        return bar.screen()
            ->grabWindow(ui::NativeWidget(window).winId(), bar.x(), bar.y(), bar.width(),
                         bar.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // The bar of another window painted whole at `position` of `max`.
    QImage PaintedWhole(int max, int position) {
        ui::Window fresh(application, ui_test::ProgramContent());
        fresh.SetBarMax(max);
        fresh.SetBarPosition(position);
        return BarOf(fresh).grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    PaintCounter paints;
};

TEST_P(QtBarOnScreen, RepaintsOnlyWhenTheFillMovesAndEndsShowingTheExactPosition) {
    const PassCase& pass = GetParam();
    paints.count = 0;
    window.SetBarMax(pass.max);
    window.SetBarPosition(0);
    for (int row = 0; row < pass.steps; ++row) {
        window.SetBarPosition(window.BarPosition() + 1);
        application.ProcessMessages();
    }
    if (pass.jump_to >= 0) {
        window.SetBarPosition(pass.jump_to);
        application.ProcessMessages();
    }
    const int paints_in_pass = paints.count;

    EXPECT_EQ(window.BarPosition(), pass.expected);
    EXPECT_EQ(BarOf(window).property("position").toInt(), pass.expected);
    // A repaint for the new maximum, one per column the fill can move, one for a jump back.
    EXPECT_LE(paints_in_pass, kInnerWidth + 2);
    // The last change is drawn even when no further row comes to ask for it.
    const QImage expected = PaintedWhole(pass.max, pass.expected);
    ProcessMessagesUntil([&] { return OnScreen() == expected; });
    EXPECT_TRUE(OnScreen() == expected);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, QtBarOnScreen,
    testing::Values(PassCase{5000, 5000, -1, 5000},  // far more rows than columns
                    PassCase{37, 37, -1, 37},        // every row moves the fill
                    PassCase{1000, 999, -1, 999},    // one row short of full
                    PassCase{300, 420, -1, 300},     // more rows than counted: stays full
                    PassCase{1000, 1000, 330, 330},  // the fill drawn back
                    PassCase{0, 5, -1, 0}));         // an empty range stays empty

}  // namespace
