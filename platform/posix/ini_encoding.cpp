#include "platform/posix/ini_encoding.h"

#include "platform/text.h"

namespace platform::ini {

namespace {

constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

std::string Utf16Bytes(std::u16string_view units, bool big_endian) {
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}

}  // namespace

DecodedFile DecodeFile(std::string_view bytes) {
    if (bytes.starts_with(kUtf16LeMark)) {
        return {FileEncoding::Utf16Le, text::Utf16BytesToUtf8(bytes.substr(kUtf16LeMark.size()),
                                                              text::ByteOrder::LittleEndian)};
    }
    if (bytes.starts_with(kUtf16BeMark)) {
        return {FileEncoding::Utf16Be, text::Utf16BytesToUtf8(bytes.substr(kUtf16BeMark.size()),
                                                              text::ByteOrder::BigEndian)};
    }
    return {FileEncoding::Narrow, std::string(bytes)};
}

std::string EncodeFile(FileEncoding encoding, std::string_view text) {
    switch (encoding) {
        case FileEncoding::Utf16Le:
            return std::string(kUtf16LeMark) + Utf16Bytes(text::Utf8ToUtf16(text), false);
        case FileEncoding::Utf16Be:
            return std::string(kUtf16BeMark) + Utf16Bytes(text::Utf8ToUtf16(text), true);
        case FileEncoding::Narrow:
            break;
    }
    return std::string(text);
}

}  // namespace platform::ini
