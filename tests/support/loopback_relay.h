#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace test_support {

// Binds `fd` to a port the system picks on 127.0.0.1; returns the port, or -1 with errno set.
int BindToFreeLoopbackPort(int fd);

// A port on 127.0.0.1 where nothing listens: one that was free a moment ago. Raises
// std::system_error when the system refuses the probe.
int FreeLoopbackPort();

// A TCP relay on 127.0.0.1 between a client and a server, for tests that lose the connection:
// every connection made to port() is passed on to the target until Cut() closes them all, or
// Freeze() makes the network go silent.
class LoopbackRelay {
  public:
    LoopbackRelay(std::string target_host, int target_port);
    ~LoopbackRelay();
    LoopbackRelay(const LoopbackRelay&) = delete;
    LoopbackRelay& operator=(const LoopbackRelay&) = delete;

    int port() const { return port_; }
    // Closes every relayed connection and accepts no more; returns when that is done.
    void Cut();
    // Stops passing anything on while keeping every connection open, as a network that goes
    // silent: both sides wait for data that never comes. Returns when that is done; Cut still
    // closes them.
    void Freeze();

  private:
    void Run();
    // Writes one command to the relay thread's wake pipe.
    void Tell(char command);

    std::string target_host_;
    int target_port_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    int done_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace test_support
