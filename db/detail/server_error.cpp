#include "db/detail/server_error.h"

#include <algorithm>
#include <array>

#include "db/detail/client_api.h"
#include "platform/text/ascii.h"

namespace db::detail {
namespace {

void AppendSentence(std::string& text, std::string_view sentence) {
    text += sentence;
    if (sentence.empty() || sentence.back() != '.') {
        text += '.';
    }
}

bool IsWholeNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string ServerErrorText(const ClientApi& api, std::string_view sender, int sql_code,
                            std::intptr_t* status) {
    std::string text = std::string(sender) + ":\r\n";

    std::array<char, 1024> sql_message{};
    api.sql_interprete(static_cast<short>(sql_code), sql_message.data(),
                       static_cast<short>(sql_message.size()));
    AppendSentence(text, sql_message.data());

    // isc_interprete is not told the buffer's size: Firebird 3 writes at most 1024 bytes, later
    // versions twice the longest path.
    std::array<char, 8192> line{};
    ISC_STATUS* cursor = status;
    while (api.interprete(line.data(), &cursor) > 0) {
        AppendSentence(text, line.data());
        text += "\r\n";
    }
    return text;
}

std::string CutExceptionText(std::string_view text) {
    constexpr std::string_view kWord = "EXCEPTION ";
    for (int cut = 0; cut < 2; ++cut) {
        const std::size_t found = platform::text::FindIgnoringAsciiCase(text, kWord);
        if (found == std::string_view::npos) {
            break;
        }
        text.remove_prefix(found + kWord.size());
    }
    const std::size_t dot = text.find('.');
    if (dot != std::string_view::npos && IsWholeNumber(text.substr(0, dot))) {
        return std::string(
            platform::text::Trim(text.substr(dot + 1), platform::text::IsSpaceOrControl));
    }
    return std::string(text);
}

bool IsLostConnection(int sql_code, std::intptr_t engine_code) {
    return engine_code == isc_shutdown ||
           (engine_code >= isc_net_connect_err && engine_code <= isc_net_write_err) ||
           engine_code == isc_lost_db_connection ||
           (sql_code == -902 && engine_code == isc_network_error);
}

}  // namespace db::detail
