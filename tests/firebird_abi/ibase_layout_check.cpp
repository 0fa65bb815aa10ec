// The database layer hands these structures to the Firebird client library, which was built by
// someone else's compiler: on Linux by GCC, on Windows by MSVC. Their layout must be the one
// those libraries use on each target, so any difference stops the build here. The layouts differ
// only by the width of a pointer: 64-bit Linux and 64-bit Windows share one, 32-bit Windows and
// 32-bit Linux (where the test-only stand-in client forwards the 32-bit program's calls) the
// other.
#include <ibase.h>

#include <cstddef>

namespace {

// The expected layout for one pointer width.
struct Layout {
    std::size_t status_entry;
    std::size_t xsqlvar_size;
    std::size_t xsqlvar_sqlind;
    std::size_t xsqlvar_sqlname_length;
    std::size_t xsqlvar_sqlname;
    std::size_t xsqlvar_relname;
    std::size_t xsqlvar_ownname;
    std::size_t xsqlvar_aliasname_length;
    std::size_t xsqlvar_aliasname;
    std::size_t xsqlda_size;
    std::size_t xsqlda_sqlvar;
};

constexpr Layout kWide{8, 160, 16, 24, 26, 60, 94, 126, 128, 184, 24};
constexpr Layout kNarrow{4, 152, 12, 16, 18, 52, 86, 118, 120, 172, 20};
constexpr Layout kExpected = sizeof(void*) == 8 ? kWide : kNarrow;
static_assert(sizeof(void*) == 8 || sizeof(void*) == 4, "a 32-bit or a 64-bit target");

}  // namespace

static_assert(sizeof(ISC_STATUS) == kExpected.status_entry, "status entries are pointer-sized");
static_assert(sizeof(ISC_STATUS_ARRAY) == 20 * kExpected.status_entry);
static_assert(sizeof(isc_db_handle) == 4 && sizeof(isc_tr_handle) == 4 &&
                  sizeof(isc_stmt_handle) == 4,
              "clients of both widths number their handles with 32 bits");
static_assert(sizeof(ISC_LONG) == 4 && sizeof(ISC_ULONG) == 4);
static_assert(sizeof(ISC_SHORT) == 2 && sizeof(ISC_INT64) == 8);
static_assert(sizeof(ISC_QUAD) == 8);

static_assert(sizeof(XSQLVAR) == kExpected.xsqlvar_size);
static_assert(offsetof(XSQLVAR, sqllen) == 6);
static_assert(offsetof(XSQLVAR, sqldata) == 8);
static_assert(offsetof(XSQLVAR, sqlind) == kExpected.xsqlvar_sqlind);
static_assert(offsetof(XSQLVAR, sqlname_length) == kExpected.xsqlvar_sqlname_length);
static_assert(offsetof(XSQLVAR, sqlname) == kExpected.xsqlvar_sqlname);
static_assert(offsetof(XSQLVAR, relname) == kExpected.xsqlvar_relname);
static_assert(offsetof(XSQLVAR, ownname) == kExpected.xsqlvar_ownname);
static_assert(offsetof(XSQLVAR, aliasname_length) == kExpected.xsqlvar_aliasname_length);
static_assert(offsetof(XSQLVAR, aliasname) == kExpected.xsqlvar_aliasname);

static_assert(sizeof(XSQLDA) == kExpected.xsqlda_size);
static_assert(offsetof(XSQLDA, sqldabc) == 12);
static_assert(offsetof(XSQLDA, sqln) == 16);
static_assert(offsetof(XSQLDA, sqld) == 18);
static_assert(offsetof(XSQLDA, sqlvar) == kExpected.xsqlda_sqlvar);
static_assert(XSQLDA_LENGTH(3) == kExpected.xsqlda_size + 2 * kExpected.xsqlvar_size);
