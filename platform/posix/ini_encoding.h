#pragma once

// How a settings file's bytes become the narrow text that the profile functions work on, and back.
// As the Windows profile functions do, a file that begins with a UTF-16 byte-order mark is read
// as UTF-16 and written back as UTF-16; any other file is taken as narrow text byte for byte. A
// UTF-8 byte-order mark is no mark to them: its bytes belong to the first line, so a section
// named on that line is not found. Narrow text here is UTF-8, the encoding of this system's file
// names and texts (what the ANSI code page is on Windows). Files are converted a block at a time.

#include <string>
#include <string_view>

#include "platform/text.h"

namespace platform::ini {

enum class FileEncoding { Narrow, Utf16Le, Utf16Be };

// The encoding that a file's first two bytes announce (fewer when the file is shorter).
FileEncoding EncodingOf(std::string_view first_bytes);

// The byte-order mark that a file in `encoding` begins with; empty for narrow text.
std::string_view MarkOf(FileEncoding encoding);

// A file's bytes after its mark as narrow text, in pieces of any size.
class TextDecoder {
  public:
    explicit TextDecoder(FileEncoding encoding)
        : encoding_(encoding), utf16_(ByteOrderOf(encoding)) {}

    // The text of the next bytes, valid until the next call.
    std::string_view Decode(std::string_view bytes);
    // The text that the end of the bytes settles.
    std::string_view Finish();

  private:
    static text::ByteOrder ByteOrderOf(FileEncoding encoding);

    FileEncoding encoding_;
    text::Utf16Decoder utf16_;
    std::string text_;
};

// Narrow text as a file's bytes after its mark, in pieces of any size.
class TextEncoder {
  public:
    explicit TextEncoder(FileEncoding encoding) : encoding_(encoding) {}

    // The bytes of the next text, valid until the next call.
    std::string_view Encode(std::string_view text);
    // The bytes that the end of the text settles.
    std::string_view Finish();

  private:
    std::string_view Bytes(const std::u16string& units);

    FileEncoding encoding_;
    text::Utf8Decoder utf8_;
    std::u16string units_;
    std::string bytes_;
};

}  // namespace platform::ini
