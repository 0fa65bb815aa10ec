#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/backend.h"

namespace ui {

class FormWindow;

// The window system's timer on the form's window. WM_TIMER is the low-priority message a tick
// must be: the queue makes it only when no other message waits, after a pending quit, and holds
// at most one per timer. The window system's timers have no names.
class FormClock final : public NativeClock {
  public:
    FormClock(FormWindow& form, std::function<void()> on_tick);
    ~FormClock() override;
    FormClock(const FormClock&) = delete;
    FormClock& operator=(const FormClock&) = delete;

    void Reset(int milliseconds, bool run) override;
    void SetName(std::string_view) override {}

    // The id its WM_TIMER carries.
    UINT_PTR Id() const { return reinterpret_cast<UINT_PTR>(this); }
    void Deliver() { on_tick_(); }
    // The form goes first.
    void Detach() { form_ = nullptr; }

  private:
    FormWindow* form_;
    std::function<void()> on_tick_;
};

// A form's top-level window and what its window procedure needs.
class FormWindow final : public NativeForm {
  public:
    explicit FormWindow(Form& form);
    ~FormWindow() override;
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    HWND Window() const { return window_; }

    // The form's live clocks, by which WM_TIMER finds them.
    void AddClock(FormClock& clock) { clocks_.push_back(&clock); }
    void RemoveClock(FormClock& clock) { std::erase(clocks_, &clock); }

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
    std::vector<FormClock*> clocks_;
    HWND window_ = nullptr;
};

FormWindow& FormWindowOf(const Form& form);

}  // namespace ui
