// The Win32 window toolkit against the window system itself (under Wine when cross built): the
// message loop's order of end request and timer ticks, pending messages, boxes during an end
// request, the form's frame, size and colour, the pictures' decoder and colours, and the
// progress bar's messages.
#include <gtest/gtest.h>
// commctrl.h needs the window system's types first.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "ui/desktop_application.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/jpeg_decoder.h"
#include "ui/progress_bar.h"
#include "ui/timer.h"
#include "ui/win32/native.h"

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

// Answers the message boxes of this thread while it lives, and records their captions. It polls
// from a thread timer, which the box's own message loop dispatches too.
class BoxAnswerer {
  public:
    BoxAnswerer() : timer_(SetTimer(nullptr, 0, 10, Poll)) { current_ = this; }
    ~BoxAnswerer() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    const std::vector<std::wstring>& Captions() const { return captions_; }

  private:
    static void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD) {
        EnumThreadWindows(GetCurrentThreadId(), Answer, 0);
    }
    static BOOL CALLBACK Answer(HWND window, LPARAM) {
        wchar_t window_class[16] = {};
        GetClassNameW(window, window_class, 16);
        if (current_ != nullptr && std::wstring(window_class) == L"#32770" &&
            current_->answered_.insert(window).second) {
            wchar_t caption[256] = {};
            GetWindowTextW(window, caption, 256);
            current_->captions_.push_back(caption);
            PostMessageW(window, WM_COMMAND, IDOK, 0);
        }
        return TRUE;
    }

    // A thread timer's procedure has no context of its own.
    static inline BoxAnswerer* current_ = nullptr;
    UINT_PTR timer_;
    std::set<HWND> answered_;
    std::vector<std::wstring> captions_;
};

class Win32Toolkit : public ::testing::Test {
  protected:
    ui::DesktopApplication application_;
    ui::Form form_{application_};
    ui::Timer timer_{form_};
};

TEST_F(Win32Toolkit, EndRequestIsRetrievedBeforeATickThatIsAlreadyDue) {
    int ticks = 0;
    timer_.SetInterval(1);
    timer_.SetOnTimer([&] { ++ticks; });
    form_.SetOnShow([&] {
        timer_.SetEnabled(true);
        Sleep(50);  // the tick is due, and still behind the end request
        application_.Terminate();
    });
    application_.Run(form_);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(application_.Terminated());
}

TEST_F(Win32Toolkit, TimerTicksUntilTheEndRequest) {
    int ticks = 0;
    timer_.SetInterval(10);
    timer_.SetOnTimer([&] {
        if (++ticks == 3) {
            application_.Terminate();
        }
    });
    timer_.SetEnabled(true);
    application_.Run(form_);
    EXPECT_EQ(ticks, 3);
}

TEST_F(Win32Toolkit, ProcessingMessagesInAHandlerRetrievesTheEndRequestAndEndsTheLoop) {
    int ticks = 0;
    bool posted_seen = false;
    constexpr UINT kProbe = WM_APP + 1;
    timer_.SetInterval(10);
    timer_.SetOnTimer([&] {
        ++ticks;
        timer_.SetEnabled(false);
        PostMessageW(ui::NativeWindow(form_), kProbe, 0, 0);
        application_.Terminate();
        application_.ProcessMessages();
        MSG message{};
        // The posted message went through; the quit message was taken and no other waits.
        posted_seen = !PeekMessageW(&message, nullptr, kProbe, kProbe, PM_NOREMOVE);
    });
    timer_.SetEnabled(true);
    application_.Run(form_);  // returns: the handler's ProcessMessages took the quit message
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(posted_seen);
}

TEST_F(Win32Toolkit, BoxesDuringAnEndRequestCloseAtOnce) {
    application_.Terminate();
    const DWORD start = GetTickCount();
    application_.ShowMessageBox("text", "caption", ui::MessageIcon::Error);
    application_.ShowException(std::runtime_error("error"));
    EXPECT_LT(GetTickCount() - start, 1000u);
    application_.Run(form_);
}

TEST_F(Win32Toolkit, FormHasAFixedDialogFrameTheClientSizeAndItsColour) {
    form_.SetClientSize({420, 160});
    form_.SetColor(ui::Color::FromToolkit(16444386));
    form_.Show();
    HWND window = ui::NativeWindow(form_);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, ui::Scaled(420));
    EXPECT_EQ(client.bottom, ui::Scaled(160));
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), static_cast<DWORD>(WS_CAPTION | WS_SYSMENU));
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
    const auto extended = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    EXPECT_NE(extended & WS_EX_DLGMODALFRAME, 0u);
    EXPECT_EQ(GetWindow(window, GW_OWNER), ui::ApplicationWindow(application_));
    RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
    HDC device = GetDC(window);
    const COLORREF colour = GetPixel(device, 10, 100);
    ReleaseDC(window, device);
    EXPECT_EQ(colour, RGB(226, 235, 250));
    application_.Terminate();
    application_.Run(form_);
}

TEST_F(Win32Toolkit, ClosingTheTaskBarEntryIsTheEndRequestAndLaterBoxesDoNotShow) {
    int ticks = 0;
    timer_.SetInterval(10);
    timer_.SetOnTimer([&] {
        ++ticks;
        timer_.SetEnabled(false);
        SendMessageW(ui::ApplicationWindow(application_), WM_CLOSE, 0, 0);
    });
    timer_.SetEnabled(true);
    application_.Run(form_);  // returns: the close made the end request
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(application_.Terminated());

    // The quit message is taken, so nothing but the end request can keep these boxes away.
    BoxAnswerer answerer;
    application_.ShowMessageBox("Выполнено!", "", ui::MessageIcon::None);
    application_.ShowException(std::runtime_error("late error"));
    EXPECT_TRUE(answerer.Captions().empty());
}

TEST_F(Win32Toolkit, ABoxBeforeTheEndRequestShowsWithTheTitleForItsCaption) {
    application_.SetTitle("Ворталон - SQL");
    BoxAnswerer answerer;
    application_.ShowMessageBox("Выполнено!", "", ui::MessageIcon::None);
    ASSERT_EQ(answerer.Captions().size(), 1u);
    EXPECT_EQ(answerer.Captions()[0], L"Ворталон - SQL");
    application_.Terminate();
    application_.Run(form_);
}

TEST_F(Win32Toolkit, ImageDrawsThePictureInItsOwnColours) {
    ui::Image strip(form_);
    form_.SetClientSize({420, 160});
    strip.SetBounds({0, 0, 420, 89});
    strip.SetStretch(true);
    strip.SetPicture(ui::DecodeJpeg(assets::StripJpeg()));
    form_.Show();
    HWND window = ui::NativeWindow(strip);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC device = GetDC(window);
    const COLORREF top = GetPixel(device, ui::Scaled(200), 0);
    const COLORREF bottom = GetPixel(device, ui::Scaled(200), ui::Scaled(89) - 1);
    ReleaseDC(window, device);
    EXPECT_TRUE(Near(top, kGradientTop));
    EXPECT_TRUE(Near(bottom, kGradientBottom));
    application_.Terminate();
    application_.Run(form_);
}

// Counts the messages that set the common control's position, while it lives.
class PositionMessages {
  public:
    explicit PositionMessages(HWND bar) : bar_(bar) {
        SetWindowSubclass(bar_, Count, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~PositionMessages() { RemoveWindowSubclass(bar_, Count, 1); }
    PositionMessages(const PositionMessages&) = delete;
    PositionMessages& operator=(const PositionMessages&) = delete;

    int count = 0;

  private:
    static LRESULT CALLBACK Count(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                  DWORD_PTR self) {
        reinterpret_cast<PositionMessages*>(self)->count += message == PBM_SETPOS ? 1 : 0;
        return DefSubclassProc(window, message, wparam, lparam);
    }

    HWND bar_;
};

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

class Win32ProgressBar : public Win32Toolkit, public testing::WithParamInterface<BarPassCase> {
  protected:
    Win32ProgressBar() {
        form_.SetClientSize({420, 160});
        bar_.SetBounds({0, 143, 420, 17});
        form_.Show();
        position_messages_.count = 0;  // the pass's messages only
    }
    ~Win32ProgressBar() override {
        application_.Terminate();
        application_.Run(form_);
    }

    int ControlPosition() const {
        return static_cast<int>(SendMessageW(ui::NativeWindow(bar_), PBM_GETPOS, 0, 0));
    }
    int ControlRangeTop() const {
        return static_cast<int>(SendMessageW(ui::NativeWindow(bar_), PBM_GETRANGE, FALSE, 0));
    }

    ui::ProgressBar bar_{form_};
    PositionMessages position_messages_{ui::NativeWindow(bar_)};
};

TEST_P(Win32ProgressBar, TheControlHearsOnlyOfDrawnStepsAndShowsTheLastShare) {
    const BarPassCase& pass = GetParam();
    bar_.SetMax(pass.max);
    bar_.SetPosition(0);
    for (int row = 0; row < pass.rows; ++row) {
        bar_.SetPosition(bar_.Position() + 1);
        application_.ProcessMessages();
    }
    if (pass.jump_to >= 0) {
        bar_.SetPosition(pass.jump_to);
    }

    EXPECT_EQ(bar_.Position(), pass.position);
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

TEST_F(Win32Toolkit, ProgressBarRejectsANegativeMaxAndKeepsItsPosition) {
    ui::ProgressBar bar(form_);
    bar.SetBounds({0, 143, 420, 17});
    bar.SetPosition(40);
    EXPECT_THROW(bar.SetMax(-1), std::out_of_range);
    EXPECT_EQ(bar.Position(), 40);
    bar.SetMax(10);  // a smaller maximum pulls the position down
    EXPECT_EQ(bar.Position(), 10);
}

TEST(Win32JpegDecoder, GivesRedGreenBlueRows) {
    const ui::Picture strip = ui::DecodeJpeg(assets::StripJpeg());
    ASSERT_EQ(strip.rgb.size(), 88u * 3u);
    const auto pixel = [&](std::size_t row) {
        return RGB(strip.rgb[row * 3], strip.rgb[row * 3 + 1], strip.rgb[row * 3 + 2]);
    };
    EXPECT_TRUE(Near(pixel(0), kGradientTop));
    EXPECT_TRUE(Near(pixel(87), kGradientBottom));
}

TEST(Win32JpegDecoder, DecodesTheBannerAndRejectsDamagedData) {
    const auto banner = assets::BannerJpeg();
    const ui::Picture picture = ui::DecodeJpeg(banner);
    EXPECT_EQ(picture.width, 411);
    EXPECT_EQ(picture.height, 89);
    EXPECT_EQ(picture.rgb.size(), 411u * 89u * 3u);

    const std::vector<std::uint8_t> not_jpeg{'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'};
    EXPECT_THROW(ui::DecodeJpeg(not_jpeg), std::runtime_error);
    const std::vector<std::uint8_t> header_only(banner.begin(), banner.begin() + 20);
    EXPECT_THROW(ui::DecodeJpeg(header_only), std::runtime_error);
}

}  // namespace
