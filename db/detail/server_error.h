#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace db::detail {

struct ClientApi;

// The three-piece message of a failed call's status vector, in the connection's character set:
// the sender's name, ":" and CR LF; the text of `sql_code` with "." appended unless it ends in
// one; every line the client library makes of the status, each with "." appended unless it ends
// in one and followed by CR LF.
std::string ServerErrorText(const ClientApi& api, std::string_view sender, int sql_code,
                            std::intptr_t* status);

// The text of an exception raised by the database's own code, cut down to the exception's
// message: everything up to and including the first "EXCEPTION " (letter case ignored) goes, and
// then up to and including the next one if the rest holds another; when what remains before its
// first "." is a whole number, that number and the "." go and the rest is stripped of bytes below
// 33 at both ends.
std::string CutExceptionText(std::string_view text);

// Whether an error means that the database went away: shut down, or the network connection lost.
bool IsLostConnection(int sql_code, std::intptr_t engine_code);

// The status-code half of db::SaysNothingAboutTheDatabaseName (db/error.h), for a failed
// attachment's status vector (ending with isc_arg_end): the conditions listed there, and not a
// host name that cannot be resolved, since the name itself may be wrong.
bool IsConditionApartFromTheName(const std::vector<std::intptr_t>& status);

}  // namespace db::detail
