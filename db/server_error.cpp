/*
 * Turns a failed call's status vector into a ServerError with codes and readable text, and
 * interprets such errors afterwards. DescribeServerError asks the client library for the SQL
 * code's message and then for the status lines, one by one until none is left. The remaining
 * functions work on the finished text or the codes alone.
 */
#include "db/server_error.h"

#include <array>

#include "db/client_api.h"
#include "db/text.h"

namespace db::detail {
namespace {

// Status vectors are passed as std::intptr_t pointers straight to calls that take ISC_STATUS
// pointers, so the types must be the same.
static_assert(std::is_same_v<std::intptr_t, ISC_STATUS>);

void AppendSentence(std::string& text, std::string_view sentence) {
    text += sentence;
    // An empty sentence becomes a lone "."; the test also keeps back() from being called on an
    // empty view.
    if (sentence.empty() || sentence.back() != '.') {
        text += '.';
    }
}

// The next line the client library makes of the status, advancing `cursor`; false at the end.
bool NextEngineLine(const ClientApi& api, ISC_STATUS*& cursor, std::string& line) {
    // isc_interprete writes at most 1024 bytes; fb_interpret is told the size.
    std::array<char, 2048> buffer{};
    ISC_LONG length = 0;
    // fb_interpret is preferred where the library has it. It takes a pointer to const, so the
    // cursor goes through a local copy and back.
    if (api.interpret != nullptr) {
        const ISC_STATUS* read = cursor;
        length = api.interpret(buffer.data(), static_cast<unsigned>(buffer.size()), &read);
        cursor = const_cast<ISC_STATUS*>(read);
    } else {
        length = api.interprete(buffer.data(), &cursor);
    }
    if (length <= 0) {
        return false;
    }
    line.assign(buffer.data());
    return true;
}

std::size_t FindIgnoringCase(std::string_view text, std::string_view word) {
    // Adding to `i` rather than subtracting the sizes avoids unsigned wrap-around when the word is
    // longer than the text.
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        if (EqualsIgnoringCase(text.substr(i, word.size()), word)) {
            return i;
        }
    }
    return std::string_view::npos;
}

bool IsWholeNumber(std::string_view text) {
    // One leading sign is allowed, but a sign alone is not a number.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

ServerError DescribeServerError(const ClientApi& api, std::string_view sender,
                                std::intptr_t* status) {
    ServerError error;
    error.sql_code = api.sqlcode(status);
    // The element after the first argument's type is the primary error code.
    error.engine_code = status[1];

    error.text = std::string(sender) + ":\r\n";
    std::array<char, 1024> sql_message{};
    api.sql_interprete(static_cast<short>(error.sql_code), sql_message.data(),
                       static_cast<short>(sql_message.size()));
    AppendSentence(error.text, sql_message.data());

    // The library advances this copy of the pointer; `status` stays at the start of the vector.
    ISC_STATUS* cursor = status;
    std::string line;
    while (NextEngineLine(api, cursor, line)) {
        AppendSentence(error.text, line);
        error.text += "\r\n";
    }
    return error;
}

std::string CutExceptionText(std::string_view text) {
    constexpr std::string_view kWord = "EXCEPTION ";
    // "Exception 12. Stock too low." loses its first word here, leaving "12. Stock too low."; with
    // the number cut below, "Stock too low." is returned.
    for (int cut = 0; cut < 2; ++cut) {
        const std::size_t found = FindIgnoringCase(text, kWord);
        if (found == std::string_view::npos) {
            break;
        }
        text.remove_prefix(found + kWord.size());
    }
    const std::size_t dot = text.find('.');
    if (dot != std::string_view::npos && IsWholeNumber(text.substr(0, dot))) {
        return std::string(StripControls(text.substr(dot + 1)));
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
