/*
 * Trims, lowers and compares text byte by byte without consulting the locale, so the bytes from
 * 128 up are neither stripped nor changed.
 */
#include "db/text.h"

namespace db::detail {
namespace {

bool IsControl(char c) {
    // Where char is signed, bytes from 128 up would be negative without the cast and count as
    // controls.
    return static_cast<unsigned char>(c) < 33;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// The result points into the caller's characters, which must outlive it.
std::string_view StripControls(std::string_view text) {
    while (!text.empty() && IsControl(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsControl(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = LowerAscii(c);
    }
    return lower;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace db::detail
