// The window contract tests' driver for the Win32 backend, and the box answerer of the Win32
// tests.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>

#include "ui/win32/native.h"
#include "win32_box_answerer.h"
#include "window_driver.h"

namespace ui_test {

namespace {

// Names longer than 15 characters come back cut, which is enough for the short class names
// compared here.
std::wstring ClassOf(HWND window) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    return name;
}

std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// Runs for each child of a box and fills the Win32Box passed through `context`. A static control
// with the icon style gives the icon, any other static the text, and hidden buttons are not
// counted. Returning TRUE keeps the enumeration going.
BOOL CALLBACK ReadControl(HWND control, LPARAM context) {
    auto* box = reinterpret_cast<Win32Box*>(context);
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

std::string Narrow(const std::wstring& text) {
    // The first call only measures. The length is passed explicitly, so no terminator is counted.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

// Posted messages run on a message-only window of this thread.
constexpr UINT kRun = WM_APP + 10;

LRESULT CALLBACK PostedProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kRun) {
        // The function object was allocated by Post, and ownership arrives with the message, so it
        // is freed here once it has run.
        auto* function = reinterpret_cast<std::function<void()>*>(lparam);
        (*function)();
        delete function;
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND PostedWindow() {
    // Made once, on the first call, and owned by the thread that makes that call; posted functions
    // run when that thread dispatches messages.
    static const HWND window = [] {
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = PostedProcedure;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"VortalonTestPosted";
        RegisterClassW(&window_class);
        return CreateWindowExW(0, L"VortalonTestPosted", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    }();
    return window;
}

}  // namespace

Win32BoxAnswerer::Win32BoxAnswerer(HWND watched, void (*on_box)(void*), void* context)
    : watched_(watched),
      on_box_(on_box),
      context_(context),
      timer_(SetTimer(nullptr, 0, 10, Poll)) {
    // Poll and Answer find their object through this pointer, so one answerer at a time may live.
    // The timer is already set, but its procedure runs only when messages are dispatched, not
    // before this line.
    current_ = this;
}

Win32BoxAnswerer::~Win32BoxAnswerer() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
}

void CALLBACK Win32BoxAnswerer::Poll(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), Answer, 0);
}

BOOL CALLBACK Win32BoxAnswerer::Answer(HWND window, LPARAM) {
    Win32BoxAnswerer* self = current_;
    // A box may still be up at the next 10 ms tick; the insert succeeds only the first time, so
    // each window handle is recorded and answered once.
    if (self != nullptr && ClassOf(window) == L"#32770" && self->answered_.insert(window).second) {
        Win32Box box;
        box.caption = TextOf(window);
        box.owner = GetWindow(window, GW_OWNER);
        box.window_enabled = self->watched_ != nullptr && IsWindowEnabled(self->watched_) != FALSE;
        EnumChildWindows(window, ReadControl, reinterpret_cast<LPARAM>(&box));
        self->boxes_.push_back(box);
        if (self->on_box_ != nullptr) {
            self->on_box_(self->context_);
        }
        // Posted rather than sent, so the box handles its OK after this callback has returned. The
        // record and `on_box` come first, while the box is still up.
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

// `on_box` is declared before `answerer`, so it exists before the timer starts and outlives it on
// destruction.
struct BoxAnswerer::Impl {
    explicit Impl(std::function<void()> run_on_box)
        : on_box(std::move(run_on_box)), answerer(nullptr, RunOnBox, this) {}
    static void RunOnBox(void* self) {
        auto& on_box = static_cast<Impl*>(self)->on_box;
        if (on_box) {
            on_box();
        }
    }
    std::function<void()> on_box;
    Win32BoxAnswerer answerer;
};

BoxAnswerer::BoxAnswerer(std::function<void()> on_box)
    : impl_(std::make_unique<Impl>(std::move(on_box))) {}

BoxAnswerer::~BoxAnswerer() = default;

std::vector<SeenBox> BoxAnswerer::Boxes() const {
    // System icons are shared, so the handle can be compared with the one read from the box.
    const HICON error_icon = LoadIconW(nullptr, MAKEINTRESOURCEW(32513));  // IDI_ERROR
    std::vector<SeenBox> seen;
    for (const Win32Box& box : impl_->answerer.Boxes()) {
        // An icon other than the error icon is reported inside the text, where a test comparing
        // the text will show it.
        const bool known_icon = box.icon == nullptr || box.icon == error_icon;
        seen.push_back({Narrow(box.caption),
                        known_icon ? Narrow(box.text) : "unexpected icon: " + Narrow(box.text),
                        box.icon == error_icon ? ui::MessageIcon::Error : ui::MessageIcon::None,
                        box.buttons});
    }
    return seen;
}

void Post(std::function<void()> message) {
    auto* posted = new std::function<void()>(std::move(message));
    // Once the post succeeds the window procedure owns the function; only on failure is it deleted
    // here.
    if (!PostMessageW(PostedWindow(), kRun, 0, reinterpret_cast<LPARAM>(posted))) {
        delete posted;
        throw std::runtime_error("the message cannot be posted");
    }
}

void CloseAsTheOperator(const ui::Window& window) {
    // Takes the same route as the title bar's close button, and returns after the window has
    // handled it.
    SendMessageW(ui::WindowHandle(window), WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool IsShown(const ui::Window& window) {
    return IsWindowVisible(ui::WindowHandle(window)) != FALSE;
}

void Hide(const ui::Window& window) {
    ShowWindow(ui::WindowHandle(window), SW_HIDE);
}

Point FramePosition(const ui::Window& window) {
    RECT frame{};
    GetWindowRect(ui::WindowHandle(window), &frame);
    return {static_cast<int>(frame.left), static_cast<int>(frame.top)};
}

Point CentredFramePosition(const ui::Window& window) {
    RECT frame{};
    GetWindowRect(ui::WindowHandle(window), &frame);
    const auto width = static_cast<int>(frame.right - frame.left);
    const auto height = static_cast<int>(frame.bottom - frame.top);
    // A frame larger than the screen starts at 0: a width of 1000 on a screen of 800 would give
    // -100.
    return {std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2),
            std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2)};
}

void MoveFrameTo(const ui::Window& window, Point corner) {
    // The zero width and height are ignored because of SWP_NOSIZE; the other flags leave stacking
    // order and activation alone.
    SetWindowPos(ui::WindowHandle(window), nullptr, corner.x, corner.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ui_test
