#pragma once

#include <cstdint>
#include <string_view>

// Conversions from the two textual forms of a key (single-byte Windows-1251 text) to the 64-bit
// key identifiers stored in fb_key. The values are read by other systems, so every input,
// malformed ones included, has one defined result. Neither function throws.

namespace keys {

// Hexadecimal key text (inhex) to id. Only the first 16 characters count; a character that is
// not a hexadecimal digit counts as the digit value -1; the accumulator wraps modulo 2^64.
std::int64_t HexToInt64(std::string_view text) noexcept;

// Two-part decimal key text (acky, "first-second") to cid: both parts read as signed 32-bit
// numbers (an invalid part reads as 0), written as hexadecimal with at least 2 and 4 digits,
// joined and converted by HexToInt64. No separator, or a separator in first place, gives 0.
std::int64_t AckyToInt64(std::string_view text) noexcept;

}  // namespace keys
