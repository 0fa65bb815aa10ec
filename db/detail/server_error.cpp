#include "db/detail/server_error.h"

#include <algorithm>
#include <array>
#include <cerrno>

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

// The error codes of a status vector, in their order: the client library's own (isc_arg_gds) and
// the operating system's.
struct StatusCodes {
    std::vector<std::intptr_t> engine;
    std::vector<std::intptr_t> posix;  // errno values (isc_arg_unix)
    std::vector<std::intptr_t> win32;  // GetLastError values (isc_arg_win32)
};

StatusCodes CodesOf(const std::vector<std::intptr_t>& status) {
    StatusCodes codes;
    for (std::size_t at = 0; at + 1 < status.size() && status[at] != isc_arg_end;) {
        const std::intptr_t type = status[at];
        const std::intptr_t value = status[at + 1];
        if (type == isc_arg_gds) {
            codes.engine.push_back(value);
        } else if (type == isc_arg_unix) {
            codes.posix.push_back(value);
        } else if (type == isc_arg_win32) {
            codes.win32.push_back(value);
        }
        at += type == isc_arg_cstring ? 3 : 2;
    }
    return codes;
}

template <std::size_t N>
bool IsOneOf(std::intptr_t code, const std::intptr_t (&wanted)[N]) {
    return std::find(std::begin(wanted), std::end(wanted), code) != std::end(wanted);
}

template <std::size_t N>
bool HoldsAny(const std::vector<std::intptr_t>& codes, const std::intptr_t (&wanted)[N]) {
    return std::any_of(codes.begin(), codes.end(),
                       [&wanted](std::intptr_t code) { return IsOneOf(code, wanted); });
}

// Conditions told by the first engine code alone: the login refused; the database locked or in
// use by another engine instance; shut down or going down; the attachment shut down; a database
// of another on-disk structure (a file of a newer or older server, at the right place); out of
// memory; the server unreachable, refusing, or rejecting the connection (so the client library
// reports a server that takes the connection and never answers); the connection lost on the way.
constexpr std::intptr_t kApartFromTheName[] = {
    isc_login,
    isc_login_error,
    isc_lock_timeout,
    isc_lock_conflict,
    isc_deadlock,
    isc_already_opened,
    isc_shutdown,
    isc_shutinprog,
    isc_att_shutdown,
    isc_wrong_ods,
    isc_virmemexh,
    isc_network_error,
    isc_connect_reject,
    isc_net_connect_err,
    isc_net_read_err,
    isc_net_write_err,
    isc_net_connect_listen_err,
    isc_net_event_connect_err,
    isc_net_event_listen_err,
    isc_lost_db_connection,
    isc_conn_lost,
};
// A host name that does not resolve may be a wrong name.
constexpr std::intptr_t kUnknownHost[] = {isc_net_lookup_err, isc_host_unknown};
// The operating system's reasons for a failed input or output that pass: out of memory or of
// descriptors, the file locked or busy. The POSIX numbers arrive on Linux, and under Wine from
// the Linux client library behind a Windows program; Windows' own client library reports Windows
// codes: too many open files, not enough memory (twice), a sharing or lock violation.
constexpr std::intptr_t kPassingPosixErrors[] = {EMFILE, ENFILE, ENOMEM, EAGAIN, EBUSY};
constexpr std::intptr_t kPassingWin32Errors[] = {4, 8, 14, 32, 33};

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

bool IsConditionApartFromTheName(const std::vector<std::intptr_t>& status) {
    const StatusCodes codes = CodesOf(status);
    if (codes.engine.empty() || HoldsAny(codes.engine, kUnknownHost)) {
        return false;
    }
    if (IsOneOf(codes.engine.front(), kApartFromTheName)) {
        return true;
    }
    return codes.engine.front() == isc_io_error && (HoldsAny(codes.engine, kApartFromTheName) ||
                                                    HoldsAny(codes.posix, kPassingPosixErrors) ||
                                                    HoldsAny(codes.win32, kPassingWin32Errors));
}

}  // namespace db::detail
