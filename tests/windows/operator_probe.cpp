// Drives the Windows program as an operator would, from a process of its own, and reports what
// the window system shows of it: the message boxes with their texts and flags, whether the
// application started minimised, whether the main window answers during the pass after a close,
// and when the window and each box appeared. The whole-program tests and the Windows benchmark
// read its report; it judges nothing itself.
//
//   operator_probe [--show N] [--restore] [--close-after-box N] [--close-during-pass]
//                  [--hold FILE] [--poll-ms N] PROGRAM.exe
//
//   --show N             start the program with show state N (as a shortcut or `start` does)
//   --restore            when the application waits minimised, restore it from its task-bar entry
//   --close-after-box N  close the main window after answering the N-th box
//   --close-during-pass  close the main window once the pass has moved the bar, then ask it a
//                        message and report whether it answered while the pass went on
//   --hold FILE          keep FILE open, shared with no one, while the program runs (as another
//                        program may): the program can then neither read nor write it
//   --poll-ms N          how often the windows are looked at (default 5 ms)
//
// Every box is answered with OK as soon as it is seen. Which icon a box shows is not told: the
// icon's handle means nothing in another process (tests/windows/ui_win32_test.cpp checks it). The
// report, one line each, in UTF-8:
//
//   started: shown | started: minimised
//   shown: SECONDS                       the main window became visible (since the start)
//   box: SECONDS caption=... icon=shown|none buttons=N owner=application|form|none|other
//        window=enabled|disabled|hidden|none text=...   (one line; CR and LF in texts as \r and \n)
//   answered during the pass: POSITION/TOP | not answered during the pass
//   exit: STATUS
#include <windows.h>

#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr wchar_t kApplicationClass[] = L"VortalonApplication";
constexpr wchar_t kFormClass[] = L"VortalonForm";
constexpr wchar_t kBoxClass[] = L"#32770";
// Long enough never to decide anything: a send fails only when the window is gone.
constexpr UINT kNoTimeout = 0x7FFFFFFF;

struct Options {
    int show = -1;
    bool restore = false;
    int close_after_box = 0;
    bool close_during_pass = false;
    std::wstring hold;
    DWORD poll_ms = 5;
    std::wstring program;
};

Options ParseOptions(int argc, wchar_t** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        const auto number = [&] {
            if (++i >= argc) {
                throw std::invalid_argument("a number must follow an option");
            }
            return std::wcstol(argv[i], nullptr, 10);
        };
        if (argument == L"--show") {
            options.show = static_cast<int>(number());
        } else if (argument == L"--restore") {
            options.restore = true;
        } else if (argument == L"--close-after-box") {
            options.close_after_box = static_cast<int>(number());
        } else if (argument == L"--close-during-pass") {
            options.close_during_pass = true;
        } else if (argument == L"--hold") {
            if (++i >= argc) {
                throw std::invalid_argument("a file must follow --hold");
            }
            options.hold = argv[i];
        } else if (argument == L"--poll-ms") {
            options.poll_ms = static_cast<DWORD>(number());
        } else {
            options.program = argument;
        }
    }
    if (options.program.empty()) {
        throw std::invalid_argument("no program given");
    }
    return options;
}

void Print(const std::wstring& line) {
    const std::wstring text = line + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// A window's text, asked of its own thread (which a box's loop answers).
std::wstring TextOf(HWND window) {
    std::vector<wchar_t> text(4096, L'\0');
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_BLOCK, kNoTimeout, &length);
    return std::wstring(text.data(), length);
}

std::wstring OneLine(const std::wstring& text) {
    std::wstring line;
    for (const wchar_t c : text) {
        line += c == L'\r'   ? std::wstring(L"\\r")
                : c == L'\n' ? std::wstring(L"\\n")
                             : std::wstring(1, c);
    }
    return line;
}

double Seconds(const LARGE_INTEGER& since) {
    LARGE_INTEGER now{};
    LARGE_INTEGER frequency{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - since.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

std::wstring Stamp(double seconds) {
    wchar_t text[32] = {};
    swprintf(text, 32, L"%.4f", seconds);
    return text;
}

// The program's top-level windows. The application's and the main window live as long as the
// program; boxes come and go, so they are looked for anew on every turn. Each look asks the Wine
// server, which the program shares: few of them, so as not to slow the program down.
struct ProgramWindows {
    HWND application = nullptr;
    HWND form = nullptr;
    std::vector<HWND> boxes;  // visible ones
};

// The windows of `process` with that class.
std::vector<HWND> WindowsOfClass(DWORD process, const wchar_t* name) {
    std::vector<HWND> found;
    for (HWND window = FindWindowExW(nullptr, nullptr, name, nullptr); window != nullptr;
         window = FindWindowExW(nullptr, window, name, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == process) {
            found.push_back(window);
        }
    }
    return found;
}

void LookAgain(DWORD process, ProgramWindows& windows) {
    for (auto [window, name] : {std::pair{&windows.application, kApplicationClass},
                                std::pair{&windows.form, kFormClass}}) {
        if (*window == nullptr) {
            const std::vector<HWND> found = WindowsOfClass(process, name);
            *window = found.empty() ? nullptr : found.front();
        }
    }
    windows.boxes.clear();
    for (HWND box : WindowsOfClass(process, kBoxClass)) {
        if (IsWindowVisible(box)) {
            windows.boxes.push_back(box);
        }
    }
}

// What a message box shows: its controls are a static text, a static icon and the buttons.
struct BoxContent {
    std::wstring text;
    bool icon = false;
    int buttons = 0;
};

BOOL CALLBACK CollectControl(HWND control, LPARAM context) {
    auto* content = reinterpret_cast<BoxContent*>(context);
    const std::wstring name = ClassOf(control);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
    if (name == L"Button" && (style & WS_VISIBLE) != 0) {
        ++content->buttons;
    } else if (name == L"Static" && (style & SS_TYPEMASK) == SS_ICON) {
        DWORD_PTR icon = 0;
        SendMessageTimeoutW(control, STM_GETICON, 0, 0, SMTO_BLOCK, kNoTimeout, &icon);
        content->icon = icon != 0;
    } else if (name == L"Static") {
        content->text = TextOf(control);
    }
    return TRUE;
}

std::wstring Describe(HWND box, const ProgramWindows& windows, double at) {
    BoxContent content;
    EnumChildWindows(box, CollectControl, reinterpret_cast<LPARAM>(&content));
    const HWND owner = GetWindow(box, GW_OWNER);
    const wchar_t* owner_name = owner == nullptr               ? L"none"
                                : owner == windows.application ? L"application"
                                : owner == windows.form        ? L"form"
                                                               : L"other";
    const wchar_t* window_state = windows.form == nullptr          ? L"none"
                                  : !IsWindowVisible(windows.form) ? L"hidden"
                                  : IsWindowEnabled(windows.form)  ? L"enabled"
                                                                   : L"disabled";
    return L"box: " + Stamp(at) + L" caption=" + OneLine(TextOf(box)) + L" icon=" +
           (content.icon ? L"shown" : L"none") + L" buttons=" + std::to_wstring(content.buttons) +
           L" owner=" + owner_name + L" window=" + window_state + L" text=" + OneLine(content.text);
}

HWND ProgressBarOf(HWND form) {
    return FindWindowExW(form, nullptr, PROGRESS_CLASSW, nullptr);
}

// The bar's drawn step, or -1 once the window no longer answers at all.
int BarPosition(HWND bar, UINT message) {
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(bar, message, 0, 0, SMTO_BLOCK, kNoTimeout, &result) == 0) {
        return -1;
    }
    return static_cast<int>(result);
}

// Closes the main window as its close button does, once the bar has moved, then asks the window
// a message: answered while the bar is short of full, the window kept answering during the pass.
void CloseDuringPass(HWND form) {
    const HWND bar = ProgressBarOf(form);
    while (BarPosition(bar, PBM_GETPOS) == 0) {
        Sleep(1);
    }
    // Returns once the close has been handled: the end request is made.
    SendMessageTimeoutW(form, WM_SYSCOMMAND, SC_CLOSE, 0, SMTO_BLOCK, kNoTimeout, nullptr);
    DWORD_PTR ignored = 0;
    const bool answered =
        SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_BLOCK, kNoTimeout, &ignored) != 0;
    const int position = BarPosition(bar, PBM_GETPOS);
    const int top = BarPosition(bar, PBM_GETRANGE);
    if (answered && position >= 0 && position < top) {
        Print(L"answered during the pass: " + std::to_wstring(position) + L"/" +
              std::to_wstring(top));
    } else {
        Print(L"not answered during the pass");
    }
}

PROCESS_INFORMATION Start(const Options& options) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (options.show >= 0) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(options.show);
    }
    std::wstring command_line = L"\"" + options.program + L"\"";
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(options.program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &process)) {
        throw std::runtime_error("the program cannot be started");
    }
    return process;
}

// A file kept open without sharing, so that no one else can open it meanwhile.
class HeldFile {
  public:
    explicit HeldFile(const std::wstring& name)
        : handle_(name.empty() ? INVALID_HANDLE_VALUE
                               : CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr)) {
        if (!name.empty() && handle_ == INVALID_HANDLE_VALUE) {
            throw std::runtime_error("the file to hold cannot be opened");
        }
    }
    ~HeldFile() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

  private:
    HANDLE handle_;
};

int Drive(const Options& options) {
    const HeldFile held(options.hold);
    LARGE_INTEGER start{};
    QueryPerformanceCounter(&start);
    const PROCESS_INFORMATION process = Start(options);
    std::set<HWND> answered;
    bool started_told = false;
    bool shown_told = false;
    bool closed = false;
    int boxes = 0;
    ProgramWindows windows;
    while (WaitForSingleObject(process.hProcess, options.poll_ms) == WAIT_TIMEOUT) {
        LookAgain(process.dwProcessId, windows);
        const bool form_visible = windows.form != nullptr && IsWindowVisible(windows.form);
        if (!started_told && windows.application != nullptr &&
            IsWindowVisible(windows.application)) {
            // Settled: minimised with the window hidden, or the window shown.
            if (IsIconic(windows.application) && !form_visible) {
                started_told = true;
                Print(L"started: minimised");
                if (options.restore) {
                    PostMessageW(windows.application, WM_SYSCOMMAND, SC_RESTORE, 0);
                }
            } else if (form_visible) {
                started_told = true;
                Print(L"started: shown");
            }
        }
        if (!shown_told && form_visible) {
            shown_told = true;
            Print(L"shown: " + Stamp(Seconds(start)));
            if (options.close_during_pass) {
                CloseDuringPass(windows.form);
                closed = true;
            }
        }
        for (const HWND box : windows.boxes) {
            if (!answered.insert(box).second) {
                continue;
            }
            Print(Describe(box, windows, Seconds(start)));
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            if (++boxes == options.close_after_box && windows.form != nullptr && !closed) {
                closed = true;
                PostMessageW(windows.form, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
        }
    }
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    Print(L"exit: " + std::to_wstring(status));
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // The report's lines end in LF alone, as the shell that reads it expects.
    _setmode(_fileno(stdout), _O_BINARY);
    try {
        return Drive(ParseOptions(argc, argv));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "operator_probe: %s\n", error.what());
        return 2;
    }
}
