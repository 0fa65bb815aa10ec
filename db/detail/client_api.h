#pragma once

#include <ibase.h>

#include <cstdint>
#include <optional>
#include <type_traits>

#include "db/detail/api_handle.h"

namespace platform {
class SharedLibrary;
}

namespace db::detail {

static_assert(std::is_same_v<ApiHandle, FB_API_HANDLE>);
static_assert(std::is_same_v<std::intptr_t, ISC_STATUS>);

// The entry points of the Firebird client library that the layer calls, bound by name from the
// library loaded at run time. The types come from ibase.h; nothing is linked at build time.
struct ClientApi {
    decltype(&isc_attach_database) attach_database;
    decltype(&isc_database_info) database_info;
    decltype(&isc_detach_database) detach_database;
    decltype(&isc_start_multiple) start_multiple;
    decltype(&isc_commit_transaction) commit_transaction;
    decltype(&isc_rollback_transaction) rollback_transaction;
    // Not isc_dsql_alloc_statement2: that one keeps the address of the caller's handle variable
    // and writes through it later, when the attachment goes.
    decltype(&isc_dsql_allocate_statement) dsql_allocate_statement;
    decltype(&isc_dsql_prepare) dsql_prepare;
    decltype(&isc_dsql_describe) dsql_describe;
    decltype(&isc_dsql_describe_bind) dsql_describe_bind;
    decltype(&isc_dsql_execute) dsql_execute;
    decltype(&isc_dsql_fetch) dsql_fetch;
    decltype(&isc_dsql_free_statement) dsql_free_statement;
    decltype(&isc_vax_integer) vax_integer;
    decltype(&isc_sqlcode) sqlcode;
    decltype(&isc_sql_interprete) sql_interprete;
    // Declared deprecated in ibase.h (it is not told the buffer's size), so its type is spelled
    // out.
    ISC_LONG(ISC_EXPORT* interprete)(ISC_SCHAR*, ISC_STATUS**);
    // Only to give up what an attachment is doing, from another thread; null with a client
    // library older than the call (Firebird 2.5), which is no reason to refuse it.
    decltype(&fb_cancel_operation) cancel_operation;
};

// The entry points of `library`; nullopt when any but the optional one is missing.
std::optional<ClientApi> BindClientApi(const platform::SharedLibrary& library);

}  // namespace db::detail
