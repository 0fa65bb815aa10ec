/*
 * Bounds the wait for a blocking call by running it on a second thread. Both threads share one
 * outcome record: the worker stores its result and signals under the mutex, then the waiter either
 * joins and rethrows or detaches.
 */
#include "app/bounded_call.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace app {
namespace {

// What the call's thread leaves for the waiter; shared, as the thread may outlive the wait.
struct CallOutcome {
    std::mutex mutex;
    std::condition_variable returned_signal;
    bool returned = false;
    std::exception_ptr failure;
};

}  // namespace

bool CallWithin(std::chrono::milliseconds limit, std::function<void()> call) {
    const auto outcome = std::make_shared<CallOutcome>();
    std::thread worker([outcome, call = std::move(call)] {
        std::exception_ptr failure;
        // An exception that escaped the thread function would end the process.
        try {
            call();
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(outcome->mutex);
        outcome->failure = std::move(failure);
        outcome->returned = true;
        outcome->returned_signal.notify_one();
    });
    bool returned = false;
    {
        std::unique_lock lock(outcome->mutex);
        // The predicate lets a call that finished before the wait count at once, and keeps a
        // spurious wake-up from ending it.
        returned =
            outcome->returned_signal.wait_for(lock, limit, [&] { return outcome->returned; });
    }
    if (!returned) {
        worker.detach();
        return false;
    }
    worker.join();
    // No lock is needed: the join has ended the only writer.
    if (outcome->failure) {
        std::rethrow_exception(outcome->failure);
    }
    return true;
}

}  // namespace app
