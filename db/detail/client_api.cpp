#include "db/detail/client_api.h"

#include "platform/shared_library.h"

namespace db::detail {
namespace {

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
    return complete ? std::optional<ClientApi>(api) : std::nullopt;
}

}  // namespace db::detail
