#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace test_support {

// A TCP relay on 127.0.0.1 between a client and a server, for tests that lose the connection:
// every connection made to port() is passed on to the target until Cut() closes them all.
class LoopbackRelay {
  public:
    LoopbackRelay(std::string target_host, int target_port);
    ~LoopbackRelay();
    LoopbackRelay(const LoopbackRelay&) = delete;
    LoopbackRelay& operator=(const LoopbackRelay&) = delete;

    int port() const { return port_; }
    // Closes every relayed connection and accepts no more; returns when that is done.
    void Cut();

  private:
    void Run();

    std::string target_host_;
    int target_port_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace test_support
