// The Win32 window toolkit against the window system itself (under Wine when cross built): the
// message loop's order of end request and timer ticks, pending messages before and after the end
// request, the boxes (owner, flags, texts, and none during an end request), the form's frame,
// size, colour, place on the screen and name, the controls' stacking, the pictures' decoder and
// colours, and the progress bar's messages.
#include <gtest/gtest.h>
// commctrl.h needs the window system's types first.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <functional>
#include <memory>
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
#include "ui/win32/application_window.h"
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

// What a message box showed, read while it was up.
struct SeenBox {
    std::wstring caption;
    std::wstring text;
    HWND owner = nullptr;
    HICON icon = nullptr;
    int buttons = 0;
    bool window_enabled = false;  // the window the answerer watches, while the box was up
};

// Answers the message boxes of this thread while it lives, and records what they showed. It
// polls from a thread timer, which the box's own message loop dispatches too.
class BoxAnswerer {
  public:
    explicit BoxAnswerer(HWND watched = nullptr)
        : watched_(watched), timer_(SetTimer(nullptr, 0, 10, Poll)) {
        current_ = this;
    }
    ~BoxAnswerer() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    const std::vector<SeenBox>& Boxes() const { return boxes_; }

  private:
    static void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD) {
        EnumThreadWindows(GetCurrentThreadId(), Answer, 0);
    }
    static std::wstring ClassOf(HWND window) {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        return name;
    }
    static std::wstring TextOf(HWND window) {
        wchar_t text[512] = {};
        GetWindowTextW(window, text, 512);
        return text;
    }
    static BOOL CALLBACK ReadControl(HWND control, LPARAM context) {
        auto* box = reinterpret_cast<SeenBox*>(context);
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
        if (ClassOf(control) == L"Button" && (style & WS_VISIBLE) != 0) {
            ++box->buttons;
        } else if (ClassOf(control) == L"Static" && (style & SS_TYPEMASK) == SS_ICON) {
            box->icon = reinterpret_cast<HICON>(SendMessageW(control, STM_GETICON, 0, 0));
        } else if (ClassOf(control) == L"Static") {
            box->text = TextOf(control);
        }
        return TRUE;
    }
    static BOOL CALLBACK Answer(HWND window, LPARAM) {
        if (current_ != nullptr && ClassOf(window) == L"#32770" &&
            current_->answered_.insert(window).second) {
            SeenBox box;
            box.caption = TextOf(window);
            box.owner = GetWindow(window, GW_OWNER);
            box.window_enabled =
                current_->watched_ != nullptr && IsWindowEnabled(current_->watched_) != FALSE;
            EnumChildWindows(window, ReadControl, reinterpret_cast<LPARAM>(&box));
            current_->boxes_.push_back(box);
            PostMessageW(window, WM_COMMAND, IDOK, 0);
        }
        return TRUE;
    }

    // A thread timer's procedure has no context of its own.
    static inline BoxAnswerer* current_ = nullptr;
    HWND watched_;
    UINT_PTR timer_;
    std::set<HWND> answered_;
    std::vector<SeenBox> boxes_;
};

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

TEST_F(Win32Toolkit, AfterTheEndRequestMessagesAreStillTakenAndTheLoopEndsAtOnce) {
    constexpr UINT kProbe = WM_APP + 2;
    MessageCounter probes(ui::NativeWindow(form_), kProbe);
    int taken_after_the_quit = 0;
    timer_.SetInterval(10);
    timer_.SetOnTimer([&] {
        timer_.SetEnabled(false);
        application_.Terminate();
        application_.ProcessMessages();  // takes the quit message
        // A window closed during the pass goes on repainting and answering until it returns:
        // each call takes what arrived since the last.
        for (int row = 0; row < 3; ++row) {
            PostMessageW(ui::NativeWindow(form_), kProbe, 0, 0);
            application_.ProcessMessages();
        }
        taken_after_the_quit = probes.count;
    });
    timer_.SetEnabled(true);
    application_.Run(form_);  // returns: the quit message was kept for it
    EXPECT_EQ(taken_after_the_quit, 3);
    EXPECT_TRUE(application_.Terminated());
}

TEST_F(Win32Toolkit, BoxesDuringAnEndRequestAreNeverShown) {
    application_.Terminate();
    BoxAnswerer answerer;  // would see and answer any box
    application_.ShowMessageBox("text", "caption", ui::MessageIcon::Error);
    application_.ShowException(std::runtime_error("error"));
    EXPECT_TRUE(answerer.Boxes().empty());
    application_.Run(form_);
}

TEST_F(Win32Toolkit, FormHasAFixedDialogFrameTheClientSizeAndItsColour) {
    form_.SetClientSize({420, 160});
    form_.SetColor(ui::Color{226, 235, 250});
    form_.Show();
    HWND window = ui::NativeWindow(form_);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, OnThisDisplay(420));
    EXPECT_EQ(client.bottom, OnThisDisplay(160));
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
    EXPECT_TRUE(answerer.Boxes().empty());
}

// How the program shows each kind of box.
struct BoxCase {
    const char* name;
    std::function<void(ui::Application&)> show;
    std::wstring caption;
    std::wstring text;
    bool error_icon;
    friend std::ostream& operator<<(std::ostream& out, const BoxCase& c) { return out << c.name; }
};

class Win32Box : public Win32Toolkit, public testing::WithParamInterface<BoxCase> {};

TEST_P(Win32Box, IsOwnedByTheApplicationAndDisablesTheWindowWhileUp) {
    const BoxCase& box = GetParam();
    application_.SetTitle("Ворталон - SQL");
    form_.Show();
    HWND window = ui::NativeWindow(form_);
    BoxAnswerer answerer(window);
    box.show(application_);
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    const SeenBox& seen = answerer.Boxes()[0];
    EXPECT_EQ(seen.caption, box.caption);
    EXPECT_EQ(seen.text, box.text);
    // Owned, so it has no task-bar button of its own and stays over the application's windows.
    EXPECT_EQ(seen.owner, ui::ApplicationWindow(application_));
    const HICON error_icon = LoadIconW(nullptr, MAKEINTRESOURCEW(32513));  // IDI_ERROR
    EXPECT_EQ(seen.icon, box.error_icon ? error_icon : nullptr);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_FALSE(seen.window_enabled);
    EXPECT_TRUE(IsWindowEnabled(window));
    application_.Terminate();
    application_.Run(form_);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Win32Box,
    testing::Values(
        BoxCase{
            "FinalMessageWithTheTitleForItsCaption",
            [](ui::Application& a) { a.ShowMessageBox("Выполнено!", "", ui::MessageIcon::None); },
            L"Ворталон - SQL", L"Выполнено!", false},
        BoxCase{"ErrorBox",
                [](ui::Application& a) {
                    a.ShowMessageBox("Файл настроек не найден. Приложение будет закрыто.", "Ошибка",
                                     ui::MessageIcon::Error);
                },
                L"Ошибка", L"Файл настроек не найден. Приложение будет закрыто.", true},
        BoxCase{"DefaultErrorReport",
                [](ui::Application& a) { a.ShowException(std::runtime_error("Ключ отвергнут")); },
                L"Ворталон - SQL", L"Ключ отвергнут.", true}),
    [](const testing::TestParamInfo<BoxCase>& kind) { return std::string(kind.param.name); });

TEST_F(Win32Toolkit, FormIsCentredOnTheWholeScreenNotItsWorkArea) {
    // A work area that a task bar along the left and top edges would leave.
    RECT saved{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &saved, 0);
    RECT reduced{200, 150, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_SETWORKAREA, 0, &reduced, 0);
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    form_.SetClientSize({420, 160});
    form_.Show();
    SystemParametersInfoW(SPI_SETWORKAREA, 0, &saved, 0);
    ASSERT_EQ(area.left, 200) << "the window system took no work area: screen and work area "
                                 "cannot be told apart here";

    RECT frame{};
    GetWindowRect(ui::NativeWindow(form_), &frame);
    EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2);
    EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2);
    application_.Terminate();
    application_.Run(form_);
}

TEST(Win32Form, ItsNamePropertyGoesWithItsWindow) {
    ui::DesktopApplication application;
    auto form = std::make_unique<ui::Form>(application);
    form->SetName("MainWindow");
    HWND window = ui::NativeWindow(*form);
    EXPECT_NE(GetPropW(window, L"MainWindow"), nullptr);  // what outside tools look for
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
    SetWindowSubclass(window, Left::Check, 1, reinterpret_cast<DWORD_PTR>(&property_left));
    form.reset();
    EXPECT_FALSE(property_left);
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
    const COLORREF top = GetPixel(device, OnThisDisplay(200), 0);
    const COLORREF bottom = GetPixel(device, OnThisDisplay(200), OnThisDisplay(89) - 1);
    ReleaseDC(window, device);
    EXPECT_TRUE(Near(top, kGradientTop));
    EXPECT_TRUE(Near(bottom, kGradientBottom));
    application_.Terminate();
    application_.Run(form_);
}

// The controls as the main window makes them: the strip stretched over the top band, the banner
// over it, the bar along the bottom edge.
class Win32Stacking : public Win32Toolkit {
  protected:
    Win32Stacking() {
        form_.SetClientSize({420, 160});
        strip_.SetBounds({0, 0, 420, 89});
        strip_.SetStretch(true);
        strip_.SetPicture(ui::DecodeJpeg(assets::StripJpeg()));
        banner_.SetBounds({0, 0, 0, 0});
        banner_.SetAutoSize(true);
        banner_.SetPicture(banner_picture_);
        bar_.SetBounds({0, 143, 420, 17});
        form_.Show();
    }
    ~Win32Stacking() override {
        application_.Terminate();
        application_.Run(form_);
    }

    // Points of the banner where its picture differs most from the strip behind it: the white
    // letters of the product name.
    std::vector<POINT> LetterPoints() const {
        std::vector<POINT> points;
        const ui::Picture& banner = banner_picture_;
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

    ui::Picture banner_picture_ = ui::DecodeJpeg(assets::BannerJpeg());
    ui::Image strip_{form_};
    ui::Image banner_{form_};
    ui::ProgressBar bar_{form_};
};

TEST_F(Win32Stacking, LaterControlsLieOverEarlierOnes) {
    HWND top = GetWindow(ui::NativeWindow(form_), GW_CHILD);
    EXPECT_EQ(top, ui::NativeWindow(bar_));
    EXPECT_EQ(GetWindow(top, GW_HWNDNEXT), ui::NativeWindow(banner_));
    EXPECT_EQ(GetWindow(ui::NativeWindow(banner_), GW_HWNDNEXT), ui::NativeWindow(strip_));
}

TEST_F(Win32Stacking, TheBannerStaysWhenTheStripOrTheFormAloneRepaints) {
    ASSERT_GE(LetterPoints().size(), 4u);
    const struct {
        const char* what;
        HWND window;
    } repaints[] = {{"the strip", ui::NativeWindow(strip_)}, {"the form", ui::NativeWindow(form_)}};
    for (const auto& repaint : repaints) {
        SCOPED_TRACE(repaint.what);
        RedrawWindow(repaint.window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_NOCHILDREN);
        HWND banner = ui::NativeWindow(banner_);
        HDC device = GetDC(banner);
        for (const POINT& point : LetterPoints()) {
            const COLORREF expected = PixelOf(banner_picture_, point.x, point.y);
            EXPECT_TRUE(
                Near(GetPixel(device, OnThisDisplay(point.x), OnThisDisplay(point.y)), expected))
                << "at " << point.x << "," << point.y;
        }
        ReleaseDC(banner, device);
    }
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
    MessageCounter position_messages_{ui::NativeWindow(bar_), PBM_SETPOS};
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
