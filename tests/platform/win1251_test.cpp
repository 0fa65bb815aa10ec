/*
 * Checks the conversion from Windows-1251 to UTF-8 against the system's iconv, on one string of
 * the bytes 01 to FF without 98. Byte 98 and a short Cyrillic text are compared with results
 * written out by hand.
 */
#include "platform/text/win1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

namespace text = platform::text;

// The system's own converter as the reference for every byte but 0x98, which it leaves unmapped.
std::string IconvToUtf8(const std::string& text) {
    iconv_t converter = iconv_open("UTF-8", "CP1251");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
    std::string in = text;
    // UTF-8 takes at most four bytes for a character, so the output always fits.
    std::string out(text.size() * 4, '\0');
    char* in_at = in.data();
    char* out_at = out.data();
    std::size_t in_left = in.size();
    std::size_t out_left = out.size();
    EXPECT_NE(iconv(converter, &in_at, &in_left, &out_at, &out_left), static_cast<std::size_t>(-1));
    iconv_close(converter);
    // iconv has lowered out_left by the bytes it wrote.
    out.resize(out.size() - out_left);
    return out;
}

TEST(Win1251, EveryByteConvertsAsTheSystemConverterDoes) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != 0x98) {
            all += static_cast<char>(byte);
        }
    }
    EXPECT_EQ(text::Win1251ToUtf8(all), IconvToUtf8(all));
    EXPECT_EQ(text::Win1251ToUtf8("\x98"), "\xC2\x98");
    EXPECT_EQ(text::Win1251ToUtf8("\xCA\xEB\xFE\xF7 \xB9"), "Ключ №");
}

}  // namespace
