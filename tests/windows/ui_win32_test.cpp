// The Win32 window toolkit against the window system itself (under Wine when cross built): the
// message loop's order of end request and timer ticks, pending messages, boxes during an end
// request, the form's frame, size and colour, and the pictures' decoder.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <vector>

#include "assets/pictures.h"
#include "ui/desktop_application.h"
#include "ui/form.h"
#include "ui/jpeg_decoder.h"
#include "ui/timer.h"
#include "ui/win32/native.h"

namespace {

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
    EXPECT_EQ(GetWindow(window, GW_OWNER), ui::ApplicationWindow());
    RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
    HDC device = GetDC(window);
    const COLORREF colour = GetPixel(device, 10, 100);
    ReleaseDC(window, device);
    EXPECT_EQ(colour, RGB(226, 235, 250));
    application_.Terminate();
    application_.Run(form_);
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
