#pragma once

// How a settings file's bytes become the narrow text that the profile functions work on, and back.
// As the Windows profile functions do, a file that begins with a UTF-16 byte-order mark is read
// as UTF-16 and written back as UTF-16; any other file is taken as narrow text byte for byte. A
// UTF-8 byte-order mark is no mark to them: its bytes belong to the first line, so a section
// named on that line is not found. Narrow text here is UTF-8, the encoding of this system's file
// names and texts (what the ANSI code page is on Windows).

#include <string>
#include <string_view>

namespace platform::ini {

enum class FileEncoding { Narrow, Utf16Le, Utf16Be };

struct DecodedFile {
    FileEncoding encoding = FileEncoding::Narrow;
    std::string text;  // without the byte-order mark
};

DecodedFile DecodeFile(std::string_view bytes);

// The file's bytes for `text` in `encoding`, with its byte-order mark.
std::string EncodeFile(FileEncoding encoding, std::string_view text);

}  // namespace platform::ini
