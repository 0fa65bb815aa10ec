#pragma once

// The text helpers of the settings reader, the registry export reader and the database layer:
// ASCII-only case folding (names in INI files, registry files and statement parameters match
// without regard to the case of Latin letters only), trimming, the conversions to UTF-8 from
// UTF-16 and from Windows-1251, and the conversions between the program's UTF-8 and the system's
// narrow text.

#include <string>
#include <string_view>

namespace platform::text {

// `c` with A-Z lowered; every other byte unchanged.
constexpr char FoldAsciiCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` with A-Z lowered.
std::string AsciiLower(std::string_view text);

// Whether two texts are equal without regard to the case of ASCII letters.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Where `word` first occurs in `text`, ASCII letters compared without regard to case; npos when
// it does not.
std::size_t FindIgnoringAsciiCase(std::string_view text, std::string_view word);

// A space or a control character: a byte below 33.
constexpr bool IsSpaceOrControl(char c) {
    return static_cast<unsigned char>(c) < 33;
}

// `text` without the characters `is_blank` accepts at its end.
template <typename IsBlank>
constexpr std::string_view TrimEnd(std::string_view text, IsBlank is_blank) {
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// `text` without the characters `is_blank` accepts at either end.
template <typename IsBlank>
constexpr std::string_view Trim(std::string_view text, IsBlank is_blank) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    return TrimEnd(text, is_blank);
}

// Appends the UTF-8 form of the code point `code` (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t code);

// UTF-16 text as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-16 bytes in the given byte order as UTF-8, as Utf16ToUtf8; an odd last byte is dropped.
enum class ByteOrder { LittleEndian, BigEndian };
std::string Utf16BytesToUtf8(std::string_view bytes, ByteOrder order);

// UTF-8 text as UTF-16; each byte that does not begin a well-formed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// The two conversions above for text that arrives in pieces of any size, such as a file read a
// block at a time: the pieces give exactly what the whole text gives at once, and the memory
// needed does not grow with the text. What a piece leaves undecided (half of a unit, a high
// surrogate, the first bytes of a sequence) waits for the next one; Finish says the text ended.
class Utf16Decoder {
  public:
    explicit Utf16Decoder(ByteOrder order = ByteOrder::LittleEndian) : order_(order) {}

    // Appends the UTF-8 of the next bytes, or of the next code units, to `out`.
    void DecodeBytes(std::string_view bytes, std::string& out);
    void DecodeUnits(std::u16string_view units, std::string& out);
    // A high surrogate still waiting becomes U+FFFD; an odd last byte is dropped.
    void Finish(std::string& out);

  private:
    void DecodeUnit(char16_t unit, std::string& out);

    ByteOrder order_;
    int odd_byte_ = -1;            // the first byte of a unit whose second has not come yet
    char16_t high_surrogate_ = 0;  // waiting for its low surrogate; 0 when none
};

class Utf8Decoder {
  public:
    // Appends the UTF-16 units of the next bytes to `out`.
    void Decode(std::string_view text, std::u16string& out);
    // Bytes of a sequence cut short by the end of the text become U+FFFD each.
    void Finish(std::u16string& out);

  private:
    std::string waiting_;  // the start of a sequence whose last bytes have not come yet
};

// Windows-1251 text (the database connection's character set, in which the server and the client
// library deliver their messages) as UTF-8. The one byte that code page leaves unassigned, 0x98,
// becomes U+0098 as on Windows.
std::string Win1251ToUtf8(std::string_view text);

// The system's narrow text: what the operating system's narrow ("A") functions and the C
// libraries the program loads (the Firebird client) take and give for file names, settings and
// registry values, passwords. On Windows that is the ANSI code page (1251 on a Russian Windows);
// elsewhere it is UTF-8 already. The program keeps every text in UTF-8 and converts only where it
// meets those functions, so that a path read from the system shows right in a box and goes back
// to the system with the bytes it came with. A character the code page lacks becomes "?".
#ifdef _WIN32
std::string FromSystemText(std::string_view text);
std::string ToSystemText(std::string_view utf8);
#else
inline std::string FromSystemText(std::string_view text) {
    return std::string(text);
}
inline std::string ToSystemText(std::string_view utf8) {
    return std::string(utf8);
}
#endif

}  // namespace platform::text
