// A test program that links fresh_memory.cpp gets a global operator new that fills every block it
// hands out with a byte pattern, as a debug heap fills fresh memory, so that a byte its user
// leaves unset shows.
#pragma once

#include <cstddef>

namespace test_support {

// How many blocks operator new has handed out so far, each filled with the pattern.
std::size_t FreshBlocksHandedOut();

}  // namespace test_support
