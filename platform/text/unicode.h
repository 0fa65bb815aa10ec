#pragma once

// Conversions between UTF-8, the program's text, and UTF-16, the text of the Windows wide
// functions and of the files Windows programs write in it.

#include <string>
#include <string_view>

namespace platform::text {

// Appends the UTF-8 form of the code point `code` (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t code);

// UTF-16 text as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-16 bytes in the given byte order as UTF-8, as Utf16ToUtf8; an odd last byte is dropped.
enum class ByteOrder { LittleEndian, BigEndian };
std::string Utf16BytesToUtf8(std::string_view bytes, ByteOrder order);

// UTF-8 text as UTF-16; each byte that does not begin a well-formed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// UTF-16 text as bytes in the given byte order.
std::string Utf16ToBytes(std::u16string_view text, ByteOrder order);

// Whether `text` is well-formed UTF-8 (no overlong form, no surrogate, nothing cut short) and
// holds at least one character beyond ASCII: text that was written as UTF-8, rather than ASCII
// that any encoding reads alike.
bool IsUtf8BeyondAscii(std::string_view text);

}  // namespace platform::text
