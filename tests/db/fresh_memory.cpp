// The global operator new of the test programs that link this file (fresh_memory.h). In a file
// of its own, so that no caller sees malloc and free behind new and delete.
#include "fresh_memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr unsigned char kFreshMemory = 0xA5;
std::atomic<std::size_t> fresh_blocks{0};

}  // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    std::memset(block, kFreshMemory, size);
    fresh_blocks.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace test_support {

std::size_t FreshBlocksHandedOut() {
    return fresh_blocks.load(std::memory_order_relaxed);
}

}  // namespace test_support
