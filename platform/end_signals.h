#pragma once

// The signals by which the system or an operator asks a program to end on POSIX systems: SIGTERM,
// SIGINT (Ctrl+C) and SIGHUP (the terminal went away). Windows programs get no such signals.
//
// They are blocked in the calling thread and so in every thread it starts afterwards, and read
// through a descriptor instead, which the window toolkit's message loop can watch. So no thread
// of a library (the Firebird client starts its own and installs handlers that shut the engine
// down on SIGINT and SIGTERM) ever takes them, and the program ends as it chooses. They stay
// blocked until the process ends, so one that comes late is dropped with the process.
//
//   int main() {
//       platform::EndSignals end_signals;   // first, before any other thread exists
//       ...watch end_signals.Descriptor(); when it can be read: if (end_signals.Take()) end...
//   }

namespace platform {

class EndSignals {
  public:
    // Raises std::system_error when the system refuses.
    EndSignals();
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // Can be read when one of the signals has come.
    int Descriptor() const { return descriptor_; }
    // Takes the signals that have come; true when there was one. Never waits.
    bool Take();

  private:
    int descriptor_;
};

}  // namespace platform
