/*
 * Picks an encoding from a file's leading mark and converts between UTF-16 bytes and narrow text,
 * block by block. Narrow blocks pass through as the caller's own view, without a copy. For UTF-16
 * the converters keep their state between calls and reuse their buffers, so blocks must come in
 * order and Finish after the last.
 */
#include "platform/posix/ini_encoding.h"

namespace platform::ini {

namespace {

constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

}  // namespace

FileEncoding EncodingOf(std::string_view first_bytes) {
    if (first_bytes.starts_with(kUtf16LeMark)) {
        return FileEncoding::Utf16Le;
    }
    if (first_bytes.starts_with(kUtf16BeMark)) {
        return FileEncoding::Utf16Be;
    }
    return FileEncoding::Narrow;
}

std::string_view MarkOf(FileEncoding encoding) {
    switch (encoding) {
        case FileEncoding::Utf16Le:
            return kUtf16LeMark;
        case FileEncoding::Utf16Be:
            return kUtf16BeMark;
        case FileEncoding::Narrow:
            break;
    }
    return {};
}

text::ByteOrder TextDecoder::ByteOrderOf(FileEncoding encoding) {
    // Narrow gets little-endian too, without effect: Decode and Finish leave utf16_ alone for it.
    return encoding == FileEncoding::Utf16Be ? text::ByteOrder::BigEndian
                                             : text::ByteOrder::LittleEndian;
}

std::string_view TextDecoder::Decode(std::string_view bytes) {
    if (encoding_ == FileEncoding::Narrow) {
        return bytes;
    }
    text_.clear();
    utf16_.DecodeBytes(bytes, text_);
    return text_;
}

std::string_view TextDecoder::Finish() {
    text_.clear();
    if (encoding_ != FileEncoding::Narrow) {
        utf16_.Finish(text_);
    }
    return text_;
}

std::string_view TextEncoder::Bytes(const std::u16string& units) {
    const bool big_endian = encoding_ == FileEncoding::Utf16Be;
    bytes_.clear();
    for (const char16_t unit : units) {
        // The unit 0x20AC is stored as AC 20 in little-endian order and as 20 AC in big-endian.
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes_ += big_endian ? high : low;
        bytes_ += big_endian ? low : high;
    }
    return bytes_;
}

std::string_view TextEncoder::Encode(std::string_view text) {
    if (encoding_ == FileEncoding::Narrow) {
        return text;
    }
    units_.clear();
    utf8_.Decode(text, units_);
    return Bytes(units_);
}

std::string_view TextEncoder::Finish() {
    units_.clear();
    if (encoding_ != FileEncoding::Narrow) {
        utf8_.Finish(units_);
    }
    // For narrow text units_ is empty here, so the result is empty as well.
    return Bytes(units_);
}

}  // namespace platform::ini
