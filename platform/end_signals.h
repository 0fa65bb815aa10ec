#pragma once

// The signals by which the system or an operator asks a program to end on POSIX systems: SIGTERM,
// SIGINT (Ctrl+C) and SIGHUP (the terminal went away). Windows programs get no such signals.
//
// They are blocked in the calling thread and so in every thread it starts afterwards, and read
// through a descriptor instead, which the window toolkit's message loop can watch. So no thread
// of a library (the Firebird client starts its own and installs handlers that shut the engine
// down on SIGINT and SIGTERM) ever takes them, and the program ends as it chooses.
//
// The program always ends on them, also while its one thread waits inside a library call that
// may never return (a server that went silent: the Firebird client waits for it without a
// time-out). A small watcher thread takes the signals and passes them on to the descriptor; when
// the descriptor has not been taken a second after the first signal, it runs the overdue action
// (which asks the library to give up its call); and when the process has not ended by itself
// five seconds after that signal, it ends the process with exit status 0. Only a thread of its
// own can do that: the blocked thread runs no code of the program's, and a signal handler may
// not call the library. On the usual path the descriptor is taken at once and the program ends
// long before either step. The forced end writes one line to standard error first (the notice
// given to the constructor), so that it is known which way the program ended.
//
//   int main() {
//       platform::EndSignals end_signals;   // first, before any other thread exists
//       ...watch end_signals.Descriptor(); when it can be read: if (end_signals.Take()) end...
//   }

#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class EndSignals {
  public:
    // `forced_end_notice`: the line written to standard error when the process is ended five
    // seconds after the signal. Raises std::system_error when the system refuses.
    explicit EndSignals(std::string forced_end_notice);
    // Stops the watcher; a signal that comes later is dropped with the process.
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // Can be read when one of the signals has come.
    int Descriptor() const { return notice_; }
    // Takes the signals that have come; true when there was one. Never waits.
    bool Take();
    // What the watcher runs, on its own thread, when a signal has not been taken a second after
    // it came; an empty function for nothing. It must be safe to call from any thread at any
    // time after it is set, also once whatever it names has gone.
    void SetOverdueAction(std::function<void()> action);

  private:
    void Watch();

    std::string forced_end_notice_;
    int signals_ = -1;  // the blocked signals, read by the watcher
    int notice_ = -1;   // readable while a signal waits to be taken
    int stop_ = -1;     // readable once the watcher is to stop
    std::mutex action_mutex_;
    std::function<void()> overdue_action_;
    std::thread watcher_;
};

}  // namespace platform
