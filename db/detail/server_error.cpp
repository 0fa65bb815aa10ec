#include "db/detail/server_error.h"

#include <algorithm>
#include <array>

#include "db/detail/client_api.h"
#include "platform/text.h"

namespace db::detail {
namespace {

void AppendSentence(std::string& text, std::string_view sentence) {
    text += sentence;
    if (sentence.empty() || sentence.back() != '.') {
        text += '.';
    }
}

std::size_t FindIgnoringCase(std::string_view text, std::string_view word) {
    const auto found =
        std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
            return platform::text::FoldAsciiCase(a) == platform::text::FoldAsciiCase(b);
        });
    return found == text.end() ? std::string_view::npos
                               : static_cast<std::size_t>(found - text.begin());
}

bool IsWholeNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Code points of the bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr std::array<char16_t, 64> kUpperHalf = {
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
        return kUpperHalf[byte - 0x80u];
    }
    return 0x0410u + (byte - 0xC0u);
}

}  // namespace

ServerError DescribeServerError(const ClientApi& api, std::string_view sender,
                                std::intptr_t* status) {
    ServerError error;
    error.sql_code = static_cast<int>(api.sqlcode(status));
    error.engine_code = status[1];
    error.text = std::string(sender) + ":\r\n";

    std::array<char, 1024> sql_message{};
    api.sql_interprete(static_cast<short>(error.sql_code), sql_message.data(),
                       static_cast<short>(sql_message.size()));
    AppendSentence(error.text, sql_message.data());

    // isc_interprete is not told the buffer's size: Firebird 3 writes at most 1024 bytes, later
    // versions twice the longest path.
    std::array<char, 8192> line{};
    ISC_STATUS* cursor = status;
    while (api.interprete(line.data(), &cursor) > 0) {
        AppendSentence(error.text, line.data());
        error.text += "\r\n";
    }
    return error;
}

std::string CutExceptionText(std::string_view text) {
    constexpr std::string_view kWord = "EXCEPTION ";
    for (int cut = 0; cut < 2; ++cut) {
        const std::size_t found = FindIgnoringCase(text, kWord);
        if (found == std::string_view::npos) {
            break;
        }
        text.remove_prefix(found + kWord.size());
    }
    const std::size_t dot = text.find('.');
    if (dot != std::string_view::npos && IsWholeNumber(text.substr(0, dot))) {
        return std::string(platform::text::Trim(
            text.substr(dot + 1), [](char c) { return static_cast<unsigned char>(c) < 33; }));
    }
    return std::string(text);
}

bool IsLostConnection(int sql_code, std::intptr_t engine_code) {
    return engine_code == isc_shutdown ||
           (engine_code >= isc_net_connect_err && engine_code <= isc_net_write_err) ||
           engine_code == isc_lost_db_connection ||
           (sql_code == -902 && engine_code == isc_network_error);
}

std::string Win1251ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        platform::text::AppendUtf8(out, Win1251CodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace db::detail
