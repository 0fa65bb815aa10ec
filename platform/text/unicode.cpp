/*
 * Converts between UTF-8 and UTF-16 by way of single code points, with no shared state. Both
 * readers of UTF-16 run one loop that fetches units through a callable, so byte order is settled
 * before surrogates are paired. Both readers of UTF-8 step through the text with DecodeUtf8.
 * Malformed input raises no error: it yields U+FFFD or, in IsUtf8BeyondAscii, false.
 */
#include "platform/text/unicode.h"

#include <utility>

namespace platform::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code units of `text` as UTF-8, given one at a time by `unit_at`.
template <typename UnitAt>
std::string Utf16UnitsToUtf8(std::size_t count, UnitAt unit_at) {
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t unit = unit_at(i);
        // The bound is tested before the next unit is fetched, so a high surrogate at the end
        // reads nothing past it. When no low one follows, only this unit is replaced and the next
        // is judged on its own.
        if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(unit_at(i + 1))) {
            const char16_t low = unit_at(++i);
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // U+1F600.
            AppendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{low} - 0xDC00));
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The code point that begins at `text[i]` and how many bytes it takes; a byte that does not
// begin a well-formed sequence (overlong forms and surrogates included) is one U+FFFD.
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        // `minimum` is the smallest code point that needs this length; a smaller result is
        // overlong.
        length = 2, code = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07u, minimum = 0x10000;
    } else {
        return {kReplacement, 1};
    }
    if (i + length > text.size()) {
        return {kReplacement, 1};
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if (!IsContinuation(byte)) {
            // Only the lead is used up, so the byte that broke the sequence is decoded afresh: C3
            // 41 gives U+FFFD, then "A".
            return {kReplacement, 1};
        }
        code = (code << 6) | (byte & 0x3Fu);
    }
    // C0 AF would decode to 0x2F, below 0x80; ED A0 80 to the surrogate D800; F4 90 80 80 to
    // 0x110000.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {kReplacement, 1};
    }
    return {code, length};
}

}  // namespace

// The lead byte tells the length and each later byte carries six bits: U+20AC becomes E2 82 AC.
// The code is taken unchecked, so a surrogate would come out as ill-formed UTF-8.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string Utf16ToUtf8(std::u16string_view text) {
    return Utf16UnitsToUtf8(text.size(), [&](std::size_t i) { return text[i]; });
}

std::string Utf16BytesToUtf8(std::string_view bytes, ByteOrder order) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    return Utf16UnitsToUtf8(bytes.size() / 2, [&](std::size_t i) {
        const unsigned first = byte(2 * i);
        const unsigned second = byte(2 * i + 1);
        return static_cast<char16_t>(order == ByteOrder::BigEndian ? (first << 8) | second
                                                                   : (second << 8) | first);
    });
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [code, length] = DecodeUtf8(text, i);
        if (code >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its top ten bits, 0x3D, give D83D and its low ten,
            // 0x200, give DE00.
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += length;
    }
    return out;
}

std::string Utf16ToBytes(std::u16string_view text, ByteOrder order) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += order == ByteOrder::BigEndian ? high : low;
        bytes += order == ByteOrder::BigEndian ? low : high;
    }
    return bytes;
}

bool IsUtf8BeyondAscii(std::string_view text) {
    bool beyond_ascii = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto [code, length] = DecodeUtf8(text, i);
        // The length tells a failure from a U+FFFD really present in the text, which is EF BF BD,
        // three bytes long, and passes.
        if (code >= 0x80 && length == 1) {
            return false;  // a byte that begins no well-formed sequence
        }
        beyond_ascii = beyond_ascii || code >= 0x80;
        i += length;
    }
    return beyond_ascii;
}

}  // namespace platform::text
