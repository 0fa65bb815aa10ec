#pragma once

// What a window-system backend defines for the portable toolkit (ui/README.md tells the whole
// contract). The public classes (DesktopApplication, Form, Control, Image, ProgressBar, Timer)
// are written once in ui/*.cpp: they keep the state and the rules that do not depend on the
// window system and forward the rest to the native objects declared here. A backend derives
// its own classes from these interfaces and defines the Make... functions below, DecodeJpeg
// (ui/jpeg_decoder.h) and nothing else; application code never includes this header.

#include <functional>
#include <memory>
#include <string_view>

#include "ui/application.h"
#include "ui/geometry.h"
#include "ui/picture.h"

namespace ui {

class Form;
class Control;
struct ApplicationIdentity;

// The window system's connection and message queue of a DesktopApplication.
class NativeApplication {
  public:
    virtual ~NativeApplication() = default;

    // The text of the application's task-bar entry, where the window system shows one.
    virtual void SetTitle(std::string_view title) = 0;

    // A box modal to the whole application, with the text, the caption as given (the title
    // already put in for a box that brought none), one OK button and the icon; it returns when
    // the operator dismisses it. The portable part never asks for one during an end request.
    virtual void ShowBox(std::string_view text, std::string_view caption, MessageIcon icon) = 0;

    // Posts the quit message of the end request: it must be retrieved after every message
    // already waiting and before any timer tick. Retrieved while boxes are up, it closes them as
    // if the operator had dismissed them. Called at most once per application.
    virtual void PostQuit() = 0;

    // Dispatches the messages that wait, then returns; it never waits for new ones. It goes on
    // taking messages once the quit message has been retrieved (keeping that for Run). Each
    // call looks at the queue; the pace of the fill pass's calls is set once, for every
    // backend, by FramePacedMessages.
    virtual void ProcessMessages() = 0;

    // Shows the main form (Form::Show), then dispatches messages until the quit message is
    // retrieved; returns at once when it was retrieved before.
    virtual void Run(Form& main_form) = 0;

    // Calls `on_readable` from whatever loop dispatches messages (the message loop, a box's loop,
    // ProcessMessages) whenever the file descriptor `descriptor` has data to read; it must read
    // them. Only a window system that has file descriptors (Qt on POSIX systems) overrides
    // this; the others keep this default, which raises std::logic_error.
    virtual void WatchReadable(int descriptor, std::function<void()> on_readable);
};

// A form's top-level window. Its close (close button, system menu, Alt+F4) must call
// RequestEndOnClose and leave the window as it is.
class NativeForm {
  public:
    virtual ~NativeForm() = default;

    virtual void SetName(std::string_view name) = 0;  // where tools and tests find it
    virtual void SetCaption(std::string_view caption) = 0;
    virtual void SetClientSize(Size size) = 0;  // the frame is added around it
    virtual void SetColor(Color color) = 0;
    virtual void SetFont(const Font& font) = 0;
    virtual void CentreOnScreen() = 0;  // the whole screen, frame included; never off its top-left
    virtual void Show() = 0;            // makes the window visible
};

// A control's window on its form, shown from creation on.
class NativeControl {
  public:
    virtual ~NativeControl() = default;

    virtual void SetBounds(Rect bounds) = 0;
    virtual void SetName(std::string_view name) = 0;  // where tools and tests find it
};

class NativeImage : public NativeControl {
  public:
    virtual void SetPicture(const Picture& picture) = 0;
    virtual void SetStretch(bool stretch) = 0;
    virtual void SetAutoSize(bool auto_size) = 0;
};

// Keeps its state in a ProgressModel (ui/progress_model.h) and draws again only when the
// model says that the drawn step changed.
class NativeProgressBar : public NativeControl {
  public:
    virtual void SetMax(int max) = 0;
    virtual void SetPosition(int position) = 0;
    virtual int Position() const = 0;
};

// The clock behind a Timer. Its ticks are low-priority messages: one is made only when no other
// message waits (so never ahead of the end request's quit message), and at most one waits at a
// time. Each delivered tick calls the on_tick it was made with; the Timer decides whether the
// handler runs.
class NativeClock {
  public:
    virtual ~NativeClock() = default;

    // Stops the clock and drops a tick that still waits; when `run`, starts it again, so that
    // the next tick comes no earlier than `milliseconds` from now.
    virtual void Reset(int milliseconds, bool run) = 0;
    virtual void SetName(std::string_view name) = 0;  // where tools and tests find it, if any
};

// Defined by the backend.
std::unique_ptr<NativeApplication> MakeNativeApplication(Application& application,
                                                         const ApplicationIdentity& identity);
std::unique_ptr<NativeForm> MakeNativeForm(Form& form);
std::unique_ptr<NativeImage> MakeNativeImage(Form& owner);
std::unique_ptr<NativeProgressBar> MakeNativeProgressBar(Form& owner);
std::unique_ptr<NativeClock> MakeNativeClock(Form& owner, std::function<void()> on_tick);

// Defined once, for the backends.
// The native side of an application that is a DesktopApplication; null for any other (a test's
// recording application, say).
NativeApplication* NativeOf(Application& application);
NativeForm& NativeOf(const Form& form);
NativeControl& NativeOf(const Control& control);
// A close of the form's window is the application's end request.
void RequestEndOnClose(Form& form) noexcept;

}  // namespace ui
