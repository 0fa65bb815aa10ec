// Waiting for a call that may never return, as the start-up waits for the connection.

#include "app/bounded_call.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <new>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(CallWithin, ACallThatReturnsIsWaitedForAndItsFailureRaised) {
    std::thread::id ran_on;
    EXPECT_TRUE(app::CallWithin(1h, [&ran_on] { ran_on = std::this_thread::get_id(); }));
    EXPECT_NE(ran_on, std::thread::id());
    EXPECT_NE(ran_on, std::this_thread::get_id()) << "not on a thread of its own";

    EXPECT_THROW(app::CallWithin(1h, [] { throw std::bad_alloc(); }), std::bad_alloc);
}

// The wait ends at the limit, however long the call still takes; the call is left to run on.
TEST(CallWithin, ACallThatDoesNotReturnInTimeIsLeftRunning) {
    // Shared with the call, which outlives the wait.
    const auto release = std::make_shared<std::promise<void>>();
    const auto returned = std::make_shared<std::promise<void>>();
    std::future<void> call_returned = returned->get_future();
    EXPECT_FALSE(app::CallWithin(10ms, [released = release->get_future().share(), returned] {
        released.wait();
        returned->set_value();
    }));
    release->set_value();
    call_returned.wait();
}

}  // namespace
