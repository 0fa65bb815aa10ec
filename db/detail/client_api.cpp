#include "db/detail/client_api.h"

#include <type_traits>

#include "platform/shared_library.h"

namespace db::detail {
namespace {

// The one entry point whose type is spelled out must still be ibase.h's own, calling convention
// included: on 32-bit Windows the client library's functions are __stdcall (the callee pops the
// arguments), and a pointer of another convention would corrupt the stack at every call.
#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4996)
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
static_assert(std::is_same_v<decltype(ClientApi::interprete), decltype(&isc_interprete)>);
#if defined(_MSC_VER)
#pragma warning(pop)
#else
#pragma GCC diagnostic pop
#endif

template <typename Function>
bool Bind(const platform::SharedLibrary& library, const char* name, Function& target) {
    target = reinterpret_cast<Function>(library.Find(name));
    return target != nullptr;
}

}  // namespace

std::optional<ClientApi> BindClientApi(const platform::SharedLibrary& library) {
    ClientApi api{};
    const bool complete =
        Bind(library, "isc_attach_database", api.attach_database) &&
        Bind(library, "isc_database_info", api.database_info) &&
        Bind(library, "isc_detach_database", api.detach_database) &&
        Bind(library, "isc_start_multiple", api.start_multiple) &&
        Bind(library, "isc_commit_transaction", api.commit_transaction) &&
        Bind(library, "isc_rollback_transaction", api.rollback_transaction) &&
        Bind(library, "isc_dsql_allocate_statement", api.dsql_allocate_statement) &&
        Bind(library, "isc_dsql_prepare", api.dsql_prepare) &&
        Bind(library, "isc_dsql_describe", api.dsql_describe) &&
        Bind(library, "isc_dsql_describe_bind", api.dsql_describe_bind) &&
        Bind(library, "isc_dsql_execute", api.dsql_execute) &&
        Bind(library, "isc_dsql_fetch", api.dsql_fetch) &&
        Bind(library, "isc_dsql_free_statement", api.dsql_free_statement) &&
        Bind(library, "isc_vax_integer", api.vax_integer) &&
        Bind(library, "isc_sqlcode", api.sqlcode) &&
        Bind(library, "isc_sql_interprete", api.sql_interprete) &&
        Bind(library, "isc_interprete", api.interprete);
    Bind(library, "fb_cancel_operation", api.cancel_operation);
    return complete ? std::optional<ClientApi>(api) : std::nullopt;
}

}  // namespace db::detail
