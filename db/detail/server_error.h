#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace db::detail {

struct ClientApi;

// An error the server or the client library reported, on its way to the caller. The text is in
// the connection's character set until it is raised.
struct ServerError {
    std::string text;
    int sql_code = 0;
    std::intptr_t engine_code = 0;  // the first one of the status vector
};

// The three-piece message of a failed call's status vector: the sender's name, ":" and CR LF;
// the text of the SQL code with "." appended unless it ends in one; every line the client library
// makes of the status, each with "." appended unless it ends in one and followed by CR LF.
ServerError DescribeServerError(const ClientApi& api, std::string_view sender,
                                std::intptr_t* status);

// The text of an exception raised by the database's own code, cut down to the exception's
// message: everything up to and including the first "EXCEPTION " (letter case ignored) goes, and
// then up to and including the next one if the rest holds another; when what remains before its
// first "." is a whole number, that number and the "." go and the rest is stripped of bytes below
// 33 at both ends.
std::string CutExceptionText(std::string_view text);

// Whether an error means that the database went away: shut down, or the network connection lost.
bool IsLostConnection(int sql_code, std::intptr_t engine_code);

// Converts Windows-1251 text (the connection's character set, in which the server and the client
// library deliver their messages) to UTF-8. The one byte that code page leaves unassigned, 0x98,
// becomes U+0098 as on Windows.
std::string Win1251ToUtf8(std::string_view text);

}  // namespace db::detail
