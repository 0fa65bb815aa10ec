// commctrl.h needs the window system's types first.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/desktop_application.h"
#include "ui/win32/native.h"
#include "ui/win32/support.h"
#include "ui/window.h"

namespace ui {

namespace {

constexpr wchar_t kWindowClass[] = L"VortalonForm";
constexpr UINT_PTR kStartTickId = 1;

// Caption bar with the system menu and the close button only; no sizing border. The modal
// dialog frame keeps the caption bar free of an icon. The window never paints over its bar.
constexpr DWORD kDialogFrame =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kDialogFrameEx = WS_EX_DLGMODALFRAME;

// A picture as GDI draws it: rows top to bottom, blue-green-red, each row padded to 4 bytes.
struct DeviceIndependentPicture {
    BITMAPINFO header{};
    std::vector<std::uint8_t> bits;

    // The one conversion between the decoded picture (red-green-blue) and what GDI draws.
    explicit DeviceIndependentPicture(const Picture& picture) {
        const auto row_bytes = static_cast<std::size_t>(picture.width) * 3;
        const std::size_t stride = (row_bytes + 3) & ~std::size_t{3};
        bits.resize(stride * static_cast<std::size_t>(picture.height));
        for (std::size_t row = 0; row < static_cast<std::size_t>(picture.height); ++row) {
            const std::uint8_t* from = picture.rgb.data() + row * row_bytes;
            std::uint8_t* to = bits.data() + row * stride;
            for (std::size_t pixel = 0; pixel < row_bytes; pixel += 3) {
                to[pixel] = from[pixel + 2];
                to[pixel + 1] = from[pixel + 1];
                to[pixel + 2] = from[pixel];
            }
        }
        BITMAPINFOHEADER& info = header.bmiHeader;
        info.biSize = sizeof(info);
        info.biWidth = picture.width;
        info.biHeight = -picture.height;  // top-down rows
        info.biPlanes = 1;
        info.biBitCount = 24;
        info.biCompression = BI_RGB;
    }

    int Width() const { return header.bmiHeader.biWidth; }
    int Height() const { return -header.bmiHeader.biHeight; }

    void Draw(HDC device, int width, int height) const {
        if (!bits.empty()) {
            StretchDIBits(device, 0, 0, width, height, 0, 0, Width(), Height(), bits.data(),
                          &header, DIB_RGB_COLORS, SRCCOPY);
        }
    }
};

// Top-left corner that centres a window of the given size on the screen (the whole screen, task
// bar included): integer halves, never off its top or left edge.
POINT CentredOnScreen(const RECT& window) {
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    return POINT{std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2),
                 std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2)};
}

}  // namespace

// The window, its procedure, and its one child: the common controls' bar, segmented (not
// smooth). The bar's range is its steps and its position the drawn step, so that the control
// hears of the bar only when what it draws changes: a message per drawn step, whatever the
// number of rows. The tick is WM_TIMER, the low-priority message a tick must be: the queue makes
// it only when no other message waits, after a pending quit, and holds at most one.
struct Window::Native {
    Native(Window& owner, HWND application_window, const WindowContent& content)
        : window(owner),
          strip(content.strip),
          banner(content.banner),
          name(Widen(layout::kWindowName)) {
        RegisterWindowClass(kWindowClass, Procedure);
        RECT frame{0, 0, Scaled(layout::kClientWidth), Scaled(layout::kClientHeight)};
        AdjustWindowRectEx(&frame, kDialogFrame, FALSE, kDialogFrameEx);
        // Owned by the hidden application window, so it has no task-bar button of its own.
        handle = CreateWindowExW(kDialogFrameEx, kWindowClass, Widen(content.caption).c_str(),
                                 kDialogFrame, CW_USEDEFAULT, CW_USEDEFAULT,
                                 frame.right - frame.left, frame.bottom - frame.top,
                                 application_window, nullptr, GetModuleHandleW(nullptr), this);
        if (handle == nullptr) {
            throw std::runtime_error("The window cannot be created");
        }
        // A label for tools and tests that look for the window from outside the program; the
        // backend never reads it. It goes with the window (WM_DESTROY).
        SetPropW(handle, name.c_str(), handle);
        bar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0,
                              Scaled(layout::kBarTop), Scaled(layout::kClientWidth),
                              Scaled(layout::kBarHeight), handle, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
        if (bar == nullptr) {
            DestroyWindow(handle);
            throw std::runtime_error("The progress bar cannot be created");
        }
        SetWindowTextW(bar, Widen(layout::kBarName).c_str());
        owner.bar_.SetWidth(Scaled(layout::kClientWidth));
        // A bar too narrow for a segment still gets a range the control accepts.
        SendMessageW(bar, PBM_SETRANGE32, 0, std::max(1, owner.bar_.Steps()));
        SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(owner.bar_.Step()), 0);
    }

    ~Native() { DestroyWindow(handle); }
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    static LRESULT CALLBACK Procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
        auto* self = StateOf<Native>(handle, message, lparam);
        if (self == nullptr) {
            return DefWindowProcW(handle, message, wparam, lparam);
        }
        switch (message) {
            case WM_DESTROY:
                RemovePropW(handle, self->name.c_str());
                return DefWindowProcW(handle, message, wparam, lparam);
            case WM_CLOSE:
                // The window stays until the loop ends.
                self->window.RequestEndOnClose();
                return 0;
            case WM_ERASEBKGND:
                return 1;  // WM_PAINT covers every pixel
            case WM_PAINT:
                self->Paint();
                return 0;
            case WM_TIMER:
                if (wparam == kStartTickId) {
                    self->window.DeliverStartTick();
                }
                return 0;
            default:
                return DefWindowProcW(handle, message, wparam, lparam);
        }
    }

    // The strip stretched over the top band, the banner at its own size over it, the pale blue
    // below.
    void Paint() const {
        PAINTSTRUCT paint{};
        HDC device = BeginPaint(handle, &paint);
        RECT client{};
        GetClientRect(handle, &client);
        const int band_bottom = Scaled(layout::kTopBandHeight);
        RECT below{0, band_bottom, client.right, client.bottom};
        // The device context's own brush: a colour with no GDI object to own.
        SetDCBrushColor(device, RGB(layout::kBandRed, layout::kBandGreen, layout::kBandBlue));
        FillRect(device, &below, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        SetStretchBltMode(device, COLORONCOLOR);
        strip.Draw(device, Scaled(layout::kClientWidth), band_bottom);
        banner.Draw(device, banner.Width(), banner.Height());
        EndPaint(handle, &paint);
    }

    Window& window;
    DeviceIndependentPicture strip;
    DeviceIndependentPicture banner;
    std::wstring name;
    HWND handle = nullptr;
    HWND bar = nullptr;
};

Window::Window(DesktopApplication& application, const WindowContent& content)
    : application_(application),
      native_(std::make_unique<Native>(*this, ApplicationWindow(application), content)) {}

Window::~Window() = default;

void Window::CentreOnScreen() {
    RECT frame{};
    GetWindowRect(native_->handle, &frame);
    const POINT corner = CentredOnScreen(frame);
    SetWindowPos(native_->handle, nullptr, corner.x, corner.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::MakeVisible() {
    ShowWindow(native_->handle, SW_SHOWNORMAL);
    UpdateWindow(native_->handle);
}

void Window::ArmTick(std::chrono::milliseconds delay) {
    // Setting the timer again restarts its interval from now.
    if (SetTimer(native_->handle, kStartTickId, static_cast<UINT>(delay.count()), nullptr) == 0) {
        throw std::runtime_error("The timer cannot be set");
    }
}

// A WM_TIMER already waiting is dropped with the timer.
void Window::DisarmTick() noexcept {
    KillTimer(native_->handle, kStartTickId);
}

void Window::DrawBarStep(int) {
    SendMessageW(native_->bar, PBM_SETPOS, static_cast<WPARAM>(bar_.Step()), 0);
}

HWND WindowHandle(const ui::Window& window) {
    return window.GetNative().handle;
}

HWND BarHandle(const ui::Window& window) {
    return window.GetNative().bar;
}

}  // namespace ui
