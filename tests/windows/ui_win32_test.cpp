// The Win32 window against the window system itself (under Wine when cross built), beyond the
// contract that tests/ui/window_contract_test.cpp checks for every backend: pending messages
// around the end request, the task-bar entry's close, the boxes' owner and the window disabled
// under them, the window's frame, size, colour, place on the whole screen and name, the pictures
// as drawn, the progress bar's messages, and the pictures' decoder.
#include <gtest/gtest.h>
// commctrl.h needs the window system's types first.
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "ui/desktop_application.h"
#include "ui/jpeg_decoder.h"
#include "ui/win32/native.h"
#include "ui/window.h"
#include "win32_box_answerer.h"
#include "window_driver.h"

namespace {

// The gradient that assets/draw-pictures.sh draws into the strip, top and bottom.
constexpr COLORREF kGradientTop = RGB(0x3F, 0x80, 0xDA);
constexpr COLORREF kGradientBottom = RGB(0x1B, 0x48, 0x94);

// JPEG decoders differ a little in their colours.
testing::AssertionResult Near(COLORREF actual, COLORREF expected) {
    const auto apart = [](int a, int b) { return std::abs(a - b) > 6; };
    if (apart(GetRValue(actual), GetRValue(expected)) ||
        apart(GetGValue(actual), GetGValue(expected)) ||
        apart(GetBValue(actual), GetBValue(expected))) {
        return testing::AssertionFailure()
               << "red " << int{GetRValue(actual)} << " green " << int{GetGValue(actual)}
               << " blue " << int{GetBValue(actual)};
    }
    return testing::AssertionSuccess();
}

// A decoded picture's pixel.
COLORREF PixelOf(const ui::Picture& picture, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                            static_cast<std::size_t>(x)) *
                           3;
    return RGB(picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]);
}

// A layout size at 96 dots per inch as the display shows it: the form's font, 13 pixels a line
// at 96 dots per inch, scales every size by its line height on this display. Written out here
// rather than taken from the backend, so that a change to the backend's rule shows.
int OnThisDisplay(int pixels) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return MulDiv(pixels, MulDiv(13, dpi, 96), 13);
}

bool IsWhite(COLORREF colour) {
    return GetRValue(colour) > 240 && GetGValue(colour) > 240 && GetBValue(colour) > 240;
}

// Counts one message that reaches a window's procedure, while it lives.
class MessageCounter {
  public:
    MessageCounter(HWND window, UINT message) : window_(window), message_(message) {
        SetWindowSubclass(window_, Count, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~MessageCounter() { RemoveWindowSubclass(window_, Count, 1); }
    MessageCounter(const MessageCounter&) = delete;
    MessageCounter& operator=(const MessageCounter&) = delete;

    int count = 0;

  private:
    static LRESULT CALLBACK Count(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                  DWORD_PTR self) {
        auto* counter = reinterpret_cast<MessageCounter*>(self);
        counter->count += message == counter->message_ ? 1 : 0;
        return DefSubclassProc(window, message, wparam, lparam);
    }

    HWND window_;
    UINT message_;
};

class Win32Window : public ::testing::Test {
  protected:
    void EndTheLoop() {
        application_.Terminate();
        application_.Run(window_);
    }

    ui::DesktopApplication application_;
    ui::Window window_{application_, ui_test::ProgramContent()};
    HWND handle_ = ui::WindowHandle(window_);
};

TEST_F(Win32Window, ProcessingMessagesInAHandlerRetrievesTheEndRequestAndEndsTheLoop) {
    int ticks = 0;
    bool posted_seen = false;
    constexpr UINT kProbe = WM_APP + 1;
    window_.SetStartTick(std::chrono::milliseconds(10), [&] {
        ++ticks;
        PostMessageW(handle_, kProbe, 0, 0);
        application_.Terminate();
        application_.ProcessMessages();
        MSG message{};
        // The posted message went through; the quit message was taken and no other waits.
        posted_seen = !PeekMessageW(&message, nullptr, kProbe, kProbe, PM_NOREMOVE);
    });
    application_.Run(window_);  // returns: the handler's ProcessMessages took the quit message
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(posted_seen);
}

TEST_F(Win32Window, AfterTheEndRequestMessagesAreStillTakenAndTheLoopEndsAtOnce) {
    constexpr UINT kProbe = WM_APP + 2;
    MessageCounter probes(handle_, kProbe);
    int taken_after_the_quit = 0;
    window_.SetStartTick(std::chrono::milliseconds(10), [&] {
        application_.Terminate();
        application_.ProcessMessages();  // takes the quit message
        // A window closed during the pass goes on repainting and answering until it returns:
        // each call takes what arrived since the last.
        for (int row = 0; row < 3; ++row) {
            PostMessageW(handle_, kProbe, 0, 0);
            application_.ProcessMessages();
        }
        taken_after_the_quit = probes.count;
    });
    application_.Run(window_);  // returns: the quit message was kept for it
    EXPECT_EQ(taken_after_the_quit, 3);
    EXPECT_TRUE(application_.Terminated());
}

TEST_F(Win32Window, HasAFixedDialogFrameTheClientSizeItsColourAndTheApplicationForOwner) {
    window_.Show();
    RECT client{};
    GetClientRect(handle_, &client);
    EXPECT_EQ(client.right, OnThisDisplay(420));
    EXPECT_EQ(client.bottom, OnThisDisplay(160));
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_STYLE));
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), static_cast<DWORD>(WS_CAPTION | WS_SYSMENU));
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
    const auto extended = static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_EXSTYLE));
    EXPECT_NE(extended & WS_EX_DLGMODALFRAME, 0u);
    EXPECT_EQ(GetWindow(handle_, GW_OWNER), ui::ApplicationWindow(application_));
    RedrawWindow(handle_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
    HDC device = GetDC(handle_);
    const COLORREF colour = GetPixel(device, 10, OnThisDisplay(100));
    ReleaseDC(handle_, device);
    EXPECT_EQ(colour, RGB(226, 235, 250));
    EndTheLoop();
}

TEST_F(Win32Window, ClosingTheTaskBarEntryIsTheEndRequestAndLaterBoxesDoNotShow) {
    int ticks = 0;
    window_.SetStartTick(std::chrono::milliseconds(10), [&] {
        ++ticks;
        SendMessageW(ui::ApplicationWindow(application_), WM_CLOSE, 0, 0);
    });
    application_.Run(window_);  // returns: the close made the end request
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(application_.Terminated());

    // The quit message is taken, so nothing but the end request can keep these boxes away.
    ui_test::Win32BoxAnswerer answerer;
    application_.ShowMessageBox("Выполнено!", "", ui::MessageIcon::None);
    application_.ShowException(std::runtime_error("late error"));
    EXPECT_TRUE(answerer.Boxes().empty());
}

// How the program shows each kind of box.
struct BoxCase {
    const char* name;
    std::function<void(ui::Application&)> show;
    friend std::ostream& operator<<(std::ostream& out, const BoxCase& c) { return out << c.name; }
};

class Win32Box : public Win32Window, public testing::WithParamInterface<BoxCase> {};

TEST_P(Win32Box, IsOwnedByTheApplicationAndDisablesTheWindowWhileUp) {
    window_.Show();
    ui_test::Win32BoxAnswerer answerer(handle_);
    GetParam().show(application_);
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    const ui_test::Win32Box& seen = answerer.Boxes()[0];
    // Owned, so it has no task-bar button of its own and stays over the application's windows.
    EXPECT_EQ(seen.owner, ui::ApplicationWindow(application_));
    EXPECT_FALSE(seen.window_enabled);
    EXPECT_TRUE(IsWindowEnabled(handle_));
    EndTheLoop();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Win32Box,
    testing::Values(
        BoxCase{
            "FinalMessage",
            [](ui::Application& a) { a.ShowMessageBox("Выполнено!", "", ui::MessageIcon::None); }},
        BoxCase{"ErrorBox",
                [](ui::Application& a) {
                    a.ShowMessageBox("Файл настроек не найден. Приложение будет закрыто.", "Ошибка",
                                     ui::MessageIcon::Error);
                }},
        BoxCase{"DefaultErrorReport",
                [](ui::Application& a) { a.ShowException(std::runtime_error("Ключ отвергнут")); }}),
    [](const testing::TestParamInfo<BoxCase>& kind) { return std::string(kind.param.name); });

TEST_F(Win32Window, IsCentredOnTheWholeScreenNotItsWorkArea) {
    // A work area that a task bar along the left and top edges would leave.
    RECT saved{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &saved, 0);
    RECT reduced{200, 150, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_SETWORKAREA, 0, &reduced, 0);
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    window_.Show();
    SystemParametersInfoW(SPI_SETWORKAREA, 0, &saved, 0);
    ASSERT_EQ(area.left, 200) << "the window system took no work area: screen and work area "
                                 "cannot be told apart here";

    RECT frame{};
    GetWindowRect(handle_, &frame);
    EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2);
    EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2);
    EndTheLoop();
}

TEST(Win32WindowName, ItsNamePropertyGoesWithItsWindow) {
    ui::DesktopApplication application;
    auto window = std::make_unique<ui::Window>(application, ui_test::ProgramContent());
    HWND handle = ui::WindowHandle(*window);
    EXPECT_NE(GetPropW(handle, L"MainWindow"), nullptr);  // what outside tools look for
    // Read when the window's own procedure has handled its last message.
    struct Left {
        static LRESULT CALLBACK Check(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR, DWORD_PTR property_left) {
            const LRESULT result = DefSubclassProc(hwnd, message, wparam, lparam);
            if (message == WM_NCDESTROY) {
                *reinterpret_cast<bool*>(property_left) = GetPropW(hwnd, L"MainWindow") != nullptr;
            }
            return result;
        }
    };
    bool property_left = true;
    SetWindowSubclass(handle, Left::Check, 1, reinterpret_cast<DWORD_PTR>(&property_left));
    window.reset();
    EXPECT_FALSE(property_left);
}

// Points of the banner where its picture differs most from the strip behind it: the white
// letters of the product name.
std::vector<POINT> LetterPoints(const ui::Picture& banner) {
    std::vector<POINT> points;
    for (int x = 90; x < 300 && points.size() < 8; x += 7) {
        for (int y = 0; y < banner.height; ++y) {
            if (IsWhite(PixelOf(banner, x, y))) {
                points.push_back({x, y});
                break;
            }
        }
    }
    return points;
}

TEST_F(Win32Window, DrawsTheBannerOverTheStripOverThePaleBlueBandAndTheBarOverAll) {
    const ui::Picture banner = ui::DecodeJpeg(assets::BannerJpeg());
    ASSERT_GE(LetterPoints(banner).size(), 4u);
    window_.Show();
    RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC device = GetDC(handle_);
    for (const POINT& point : LetterPoints(banner)) {
        EXPECT_TRUE(Near(GetPixel(device, point.x, point.y), PixelOf(banner, point.x, point.y)))
            << "at " << point.x << "," << point.y;
    }
    // The strip, stretched over the top band, shows right of the banner.
    const int right = OnThisDisplay(420) - 2;
    EXPECT_TRUE(Near(GetPixel(device, right, 0), kGradientTop));
    EXPECT_TRUE(Near(GetPixel(device, right, OnThisDisplay(89) - 1), kGradientBottom));
    ReleaseDC(handle_, device);
    // The bar is the window's one child, and the window paints around it.
    EXPECT_EQ(GetWindow(handle_, GW_CHILD), ui::BarHandle(window_));
    EXPECT_EQ(GetWindow(ui::BarHandle(window_), GW_HWNDNEXT), nullptr);
    EXPECT_NE(GetWindowLongPtrW(handle_, GWL_STYLE) & WS_CLIPCHILDREN, 0);
    EndTheLoop();
}

// The fill pass's use of the bar: the maximum, the position 0, a step per row with the pending
// messages let through, at times a last jump.
struct BarPassCase {
    int max;
    int rows;
    int jump_to;  // when not negative
    int position;
    friend std::ostream& operator<<(std::ostream& out, const BarPassCase& c) {
        return out << "max " << c.max << ", " << c.rows << " rows, jump to " << c.jump_to;
    }
};

class Win32ProgressBar : public Win32Window, public testing::WithParamInterface<BarPassCase> {
  protected:
    Win32ProgressBar() {
        window_.Show();
        position_messages_.count = 0;  // the pass's messages only
    }
    ~Win32ProgressBar() override { EndTheLoop(); }

    int ControlPosition() const {
        return static_cast<int>(SendMessageW(ui::BarHandle(window_), PBM_GETPOS, 0, 0));
    }
    int ControlRangeTop() const {
        return static_cast<int>(SendMessageW(ui::BarHandle(window_), PBM_GETRANGE, FALSE, 0));
    }

    MessageCounter position_messages_{ui::BarHandle(window_), PBM_SETPOS};
};

TEST_P(Win32ProgressBar, TheControlHearsOnlyOfDrawnStepsAndShowsTheLastShare) {
    const BarPassCase& pass = GetParam();
    window_.SetBarMax(pass.max);
    window_.SetBarPosition(0);
    for (int row = 0; row < pass.rows; ++row) {
        window_.SetBarPosition(window_.BarPosition() + 1);
        application_.ProcessMessages();
    }
    if (pass.jump_to >= 0) {
        window_.SetBarPosition(pass.jump_to);
    }

    EXPECT_EQ(window_.BarPosition(), pass.position);
    const int range_top = ControlRangeTop();
    ASSERT_GT(range_top, 1);
    // A message per step of the range at most (and one for a jump back), not one per row.
    EXPECT_LE(position_messages_.count, range_top + 1);
    // The control shows the share of the position, as whole steps of its range.
    const long long share = pass.max == 0 ? 0 : 1LL * range_top * pass.position / pass.max;
    EXPECT_EQ(ControlPosition(), share);
}

INSTANTIATE_TEST_SUITE_P(Passes, Win32ProgressBar,
                         testing::Values(BarPassCase{20000, 20000, -1, 20000},
                                         BarPassCase{1000, 999, -1, 999},
                                         BarPassCase{300, 420, -1, 300},
                                         BarPassCase{1000, 1000, 330, 330},
                                         BarPassCase{0, 5, -1, 0}));

TEST(Win32JpegDecoder, GivesRedGreenBlueRows) {
    const ui::Picture strip = ui::DecodeJpeg(assets::StripJpeg());
    ASSERT_EQ(strip.rgb.size(), 88u * 3u);
    EXPECT_TRUE(Near(PixelOf(strip, 0, 0), kGradientTop));
    EXPECT_TRUE(Near(PixelOf(strip, 0, 87), kGradientBottom));
}

TEST(Win32JpegDecoder, DecodesTheBannerAndRejectsDamagedData) {
    const auto banner = assets::BannerJpeg();
    const ui::Picture picture = ui::DecodeJpeg(banner);
    ASSERT_EQ(picture.width, 411);
    ASSERT_EQ(picture.height, 89);
    ASSERT_EQ(picture.rgb.size(), 411u * 89u * 3u);
    const auto pixel = [&](int x, int y) {
        const std::size_t at =
            (static_cast<std::size_t>(y) * 411 + static_cast<std::size_t>(x)) * 3;
        return RGB(picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]);
    };
    // The right edge is the gradient that the strip continues to the window's edge.
    EXPECT_TRUE(Near(pixel(410, 0), kGradientTop));
    EXPECT_TRUE(Near(pixel(410, 88), kGradientBottom));
    const ui::Picture strip = ui::DecodeJpeg(assets::StripJpeg());
    for (int y : {10, 44, 80}) {
        const std::size_t row = static_cast<std::size_t>(y * 88 / 89) * 3;
        EXPECT_TRUE(
            Near(pixel(410, y), RGB(strip.rgb[row], strip.rgb[row + 1], strip.rgb[row + 2])))
            << "row " << y;
    }
    // The product name in white letters on the band.
    int white = 0;
    for (int y = 0; y < 89; ++y) {
        for (int x = 90; x < 300; ++x) {
            white += IsWhite(pixel(x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(white, 500);

    const std::vector<std::uint8_t> not_jpeg{'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'};
    EXPECT_THROW(ui::DecodeJpeg(not_jpeg), std::runtime_error);
    const std::vector<std::uint8_t> header_only(banner.begin(), banner.begin() + 20);
    EXPECT_THROW(ui::DecodeJpeg(header_only), std::runtime_error);
}

}  // namespace
