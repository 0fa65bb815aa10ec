#pragma once

#include <ibase.h>

#include <optional>
#include <type_traits>

#include "db/api_handle.h"

namespace platform {
class SharedLibrary;
}

namespace db::detail {

static_assert(std::is_same_v<ApiHandle, FB_API_HANDLE>);

// The entry points of the Firebird client library that the layer calls, bound by name from the
// library loaded at run time. The types come from ibase.h; nothing is linked at build time.
struct ClientApi {
    decltype(&isc_attach_database) attach_database;
    decltype(&isc_database_info) database_info;
    decltype(&isc_detach_database) detach_database;
    decltype(&isc_start_multiple) start_multiple;
    decltype(&isc_commit_transaction) commit_transaction;
    decltype(&isc_rollback_transaction) rollback_transaction;
    decltype(&isc_dsql_allocate_statement) dsql_allocate_statement;
    decltype(&isc_dsql_prepare) dsql_prepare;
    decltype(&isc_dsql_sql_info) dsql_sql_info;
    decltype(&isc_dsql_describe_bind) dsql_describe_bind;
    decltype(&isc_dsql_describe) dsql_describe;
    decltype(&isc_dsql_execute) dsql_execute;
    decltype(&isc_dsql_fetch) dsql_fetch;
    decltype(&isc_dsql_free_statement) dsql_free_statement;
    decltype(&isc_vax_integer) vax_integer;
    decltype(&isc_sqlcode) sqlcode;
    decltype(&isc_sql_interprete) sql_interprete;
    // isc_interprete is declared deprecated in ibase.h; its type is spelled out instead.
    ISC_LONG(ISC_EXPORT* interprete)(ISC_SCHAR*, ISC_STATUS**);
    // The bounded form of isc_interprete, producing the same lines; not in every library.
    decltype(&fb_interpret) interpret;
};

// The entry points of `library`; nullopt when any but fb_interpret is missing.
std::optional<ClientApi> BindClientApi(const platform::SharedLibrary& library);

// Whether a call left an error in its status vector.
inline bool Failed(const ISC_STATUS* status) {
    return status[0] == 1 && status[1] != 0;
}

// A decoded integer of an information reply: `length` bytes at `data`, least significant first.
inline long ReplyInteger(const ClientApi& api, const char* data, int length) {
    return api.vax_integer(data, static_cast<short>(length));
}

}  // namespace db::detail
