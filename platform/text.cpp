/*
 * Compares text without regard to ASCII case and converts between UTF-8, UTF-16 and Windows-1251.
 * The two decoder classes take their input in pieces of any size and carry an unfinished unit,
 * surrogate pair or UTF-8 sequence over to the next call. Finish must therefore follow the last
 * piece, or a sequence cut off at the end goes unreported. The whole-string functions run a
 * decoder over a single piece and then finish it. Malformed input does not stop a conversion: it
 * becomes U+FFFD and decoding goes on.
 */
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace platform::text {

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), FoldAsciiCase);
    return lower;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Given both ends, std::equal also compares the lengths, so "ab" does not equal "abc".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return FoldAsciiCase(x) == FoldAsciiCase(y); });
}

std::size_t FindIgnoringAsciiCase(std::string_view text, std::string_view word) {
    const auto found =
        std::search(text.begin(), text.end(), word.begin(), word.end(),
                    [](char a, char b) { return FoldAsciiCase(a) == FoldAsciiCase(b); });
    // An empty word is found at 0 even in empty text, where the search returns the end although it
    // succeeded.
    return found == text.end() && !word.empty() ? std::string_view::npos
                                                : static_cast<std::size_t>(found - text.begin());
}

// Does not check the code: a surrogate or a value above 0x10FFFF would come out as malformed
// UTF-8, so the decoder replaces lone surrogates before calling. Example: U+20AC takes the
// three-byte branch and gives E2 82 AC.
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
    std::string out;
    // Only a starting size: a single unit can need three bytes, and the string then grows.
    out.reserve(text.size());
    Utf16Decoder decoder;
    decoder.DecodeUnits(text, out);
    decoder.Finish(out);
    return out;
}

std::string Utf16BytesToUtf8(std::string_view bytes, ByteOrder order) {
    std::string out;
    out.reserve(bytes.size() / 2);
    Utf16Decoder decoder(order);
    decoder.DecodeBytes(bytes, out);
    decoder.Finish(out);
    return out;
}

namespace {

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

void Utf16Decoder::DecodeBytes(std::string_view bytes, std::string& out) {
    for (const char byte : bytes) {
        // A negative value means that no byte is waiting. The byte is stored as unsigned so that
        // 0xFF becomes 255 and is not taken for that mark. Example: 3D then D8 gives 0xD83D in
        // little-endian order.
        if (odd_byte_ < 0) {
            odd_byte_ = static_cast<unsigned char>(byte);
            continue;
        }
        const auto first = static_cast<unsigned>(odd_byte_);
        const auto second = static_cast<unsigned>(static_cast<unsigned char>(byte));
        odd_byte_ = -1;
        DecodeUnit(static_cast<char16_t>(order_ == ByteOrder::BigEndian ? (first << 8) | second
                                                                        : (second << 8) | first),
                   out);
    }
}

void Utf16Decoder::DecodeUnits(std::u16string_view units, std::string& out) {
    for (const char16_t unit : units) {
        DecodeUnit(unit, out);
    }
}

void Utf16Decoder::DecodeUnit(char16_t unit, std::string& out) {
    if (high_surrogate_ != 0) {
        // Cleared before the unit is looked at, so that a unit that does not complete the pair is
        // decoded below as if nothing had been waiting.
        const char16_t high = std::exchange(high_surrogate_, char16_t{0});
        if (IsLowSurrogate(unit)) {
            // Each half carries ten bits. Example: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            AppendUtf8(out,
                       0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{unit} - 0xDC00));
            return;
        }
        AppendUtf8(out, 0xFFFD);
    }
    if (IsHighSurrogate(unit)) {
        // Nothing is written yet: the next unit, perhaps in a later call, decides whether this is
        // a pair.
        high_surrogate_ = unit;
    } else {
        AppendUtf8(out, IsLowSurrogate(unit) ? char32_t{0xFFFD} : char32_t{unit});
    }
}

// A high surrogate still waiting becomes one U+FFFD, while half a unit is dropped without a mark.
// Both states are reset, so the decoder can start on new text.
void Utf16Decoder::Finish(std::string& out) {
    if (std::exchange(high_surrogate_, char16_t{0}) != 0) {
        AppendUtf8(out, 0xFFFD);
    }
    odd_byte_ = -1;
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points of the Windows-1251 bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr std::array<char16_t, 64> kWin1251UpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

char32_t Win1251CodePoint(unsigned char byte) {
    if (byte < 0x80) {
        return byte;
    }
    if (byte < 0xC0) {
        return kWin1251UpperHalf[byte - 0x80u];
    }
    // Example: 0xE0 gives 0x0410 + 0x20 = U+0430.
    return 0x0410u + (byte - 0xC0u);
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
        length = 2, code = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07u, minimum = 0x10000;
    } else {
        return {kReplacement, 1};
    }
    if (i + length > text.size()) {
        // One byte is consumed, not the rest of the text: a final E2 82 gives two U+FFFD, one for
        // each byte.
        return {kReplacement, 1};
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if (!IsContinuation(byte)) {
            // The byte that broke the sequence is not consumed, so the caller decodes it next: E2
            // 41 42 gives U+FFFD, "A", "B".
            return {kReplacement, 1};
        }
        code = (code << 6) | (byte & 0x3Fu);
    }
    // The minimum catches overlong forms: C0 80 has the right shape but yields 0, below the 0x80
    // that two bytes must reach.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {kReplacement, 1};
    }
    return {code, length};
}

}  // namespace

namespace {

void AppendUtf16(std::u16string& out, char32_t code) {
    if (code >= 0x10000) {
        // Example: U+1F600 less 0x10000 is 0xF600, whose upper ten bits 0x3D give D83D and lower
        // ten 0x200 give DE00.
        out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
        out += static_cast<char16_t>(code);
    }
}

// How many bytes the sequence that `lead` begins claims; 1 for a byte that begins none.
std::size_t ClaimedLength(unsigned char lead) {
    // These lengths must agree with those in DecodeUtf8: a shorter claim would let a sequence cut
    // by the end of a piece be decoded too early and replaced.
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    return 1;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for the whole result, as no sequence yields more units than it has bytes.
    out.reserve(text.size());
    Utf8Decoder decoder;
    decoder.Decode(text, out);
    decoder.Finish(out);
    return out;
}

void Utf8Decoder::Decode(std::string_view text, std::u16string& out) {
    std::size_t start = 0;  // where the piece's own sequences begin
    if (!waiting_.empty()) {
        // The waiting bytes with the few of the piece that a sequence begun among them can take.
        const std::size_t carried = waiting_.size();
        // Three bytes suffice: a sequence has at most four, and its first is already waiting.
        const std::string joined = waiting_ + std::string(text.substr(0, 3));
        std::size_t i = 0;
        while (i < carried) {
            if (i + ClaimedLength(static_cast<unsigned char>(joined[i])) > joined.size()) {
                // Reached only when the piece has fewer than three bytes, so joined holds all of
                // it and nothing is lost by returning.
                waiting_ = joined.substr(i);  // the piece was too short to decide
                return;
            }
            const auto [code, length] = DecodeUtf8(joined, i);
            AppendUtf16(out, code);
            i += length;
        }
        waiting_.clear();
        // The last sequence may have used bytes of the piece, which must not be decoded again.
        // Example: with E2 waiting and the piece 82 AC 41, i ends at 3, so start is 2 and the loop
        // goes on at 41.
        start = i - carried;
    }
    for (std::size_t i = start; i < text.size();) {
        // Goes by the claimed length alone, so E2 41 at the end of a piece also waits, though it
        // is already malformed. At most three bytes are held back.
        if (i + ClaimedLength(static_cast<unsigned char>(text[i])) > text.size()) {
            waiting_.assign(text.substr(i));
            return;
        }
        const auto [code, length] = DecodeUtf8(text, i);
        AppendUtf16(out, code);
        i += length;
    }
}

void Utf8Decoder::Finish(std::u16string& out) {
    // A sequence that is still too short gives U+FFFD for its first byte, and the bytes after it
    // are decoded in turn: a waiting E2 41 gives U+FFFD and "A".
    for (std::size_t i = 0; i < waiting_.size();) {
        const auto [code, length] = DecodeUtf8(waiting_, i);
        AppendUtf16(out, code);
        i += length;
    }
    waiting_.clear();
}

std::string Win1251ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Through unsigned char, since a negative char would not convert to the byte's own value.
        AppendUtf8(out, Win1251CodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace platform::text
