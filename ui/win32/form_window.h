#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/backend.h"

namespace ui {

class Win32Form;

// The window system's timer on the form's window. WM_TIMER is the low-priority message a tick
// must be: the queue makes it only when no other message waits, after a pending quit, and holds
// at most one per timer. The window system's timers have no names.
class Win32Clock final : public NativeClock {
  public:
    Win32Clock(Win32Form& form, std::function<void()> on_tick);
    ~Win32Clock() override;
    Win32Clock(const Win32Clock&) = delete;
    Win32Clock& operator=(const Win32Clock&) = delete;

    void Reset(int milliseconds, bool run) override;
    void SetName(std::string_view) override {}

    // The id its WM_TIMER carries.
    UINT_PTR Id() const { return reinterpret_cast<UINT_PTR>(this); }
    void Deliver() { on_tick_(); }
    // The form goes first.
    void Detach() { form_ = nullptr; }

  private:
    Win32Form* form_;
    std::function<void()> on_tick_;
};

// A form's top-level window and what its window procedure needs.
class Win32Form final : public NativeForm {
  public:
    explicit Win32Form(Form& form);
    ~Win32Form() override;
    Win32Form(const Win32Form&) = delete;
    Win32Form& operator=(const Win32Form&) = delete;

    HWND Window() const { return window_; }

    // The form's live clocks, by which WM_TIMER finds them.
    void AddClock(Win32Clock& clock) { clocks_.push_back(&clock); }
    void RemoveClock(Win32Clock& clock) { std::erase(clocks_, &clock); }

    void SetName(std::string_view name) override;
    void SetCaption(std::string_view caption) override;
    void SetClientSize(Size size) override;
    void SetColor(Color color) override;
    void SetFont(const Font& font) override;
    void CentreOnScreen() override;
    void Show() override;

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void RemoveName();
    void EraseBackground(HDC device) const;
    void DeliverTick(UINT_PTR id) const;

    Form& form_;
    HBRUSH background_ = nullptr;
    HFONT font_ = nullptr;
    std::wstring name_;  // the name property set on the window, if any
    std::vector<Win32Clock*> clocks_;
    HWND window_ = nullptr;
};

Win32Form& Win32FormOf(const Form& form);

}  // namespace ui
