// The database layer hands these structures to the Firebird client library, which was built by
// someone else's compiler: on 64-bit Linux by GCC, on 64-bit Windows by MSVC. Their layout must
// be the one those libraries use on both targets, so any difference stops the build here.
#include <ibase.h>

#include <cstddef>

static_assert(sizeof(ISC_STATUS) == 8, "status vector entries are pointer-sized");
static_assert(sizeof(ISC_STATUS_ARRAY) == 20 * 8);
static_assert(sizeof(isc_db_handle) == 4 && sizeof(isc_tr_handle) == 4 &&
                  sizeof(isc_stmt_handle) == 4,
              "64-bit clients number their handles with 32 bits");
static_assert(sizeof(ISC_LONG) == 4 && sizeof(ISC_ULONG) == 4);
static_assert(sizeof(ISC_SHORT) == 2 && sizeof(ISC_INT64) == 8);
static_assert(sizeof(ISC_QUAD) == 8);

static_assert(sizeof(XSQLVAR) == 160);
static_assert(offsetof(XSQLVAR, sqllen) == 6);
static_assert(offsetof(XSQLVAR, sqldata) == 8);
static_assert(offsetof(XSQLVAR, sqlind) == 16);
static_assert(offsetof(XSQLVAR, sqlname_length) == 24);
static_assert(offsetof(XSQLVAR, sqlname) == 26);
static_assert(offsetof(XSQLVAR, relname) == 60);
static_assert(offsetof(XSQLVAR, ownname) == 94);
static_assert(offsetof(XSQLVAR, aliasname_length) == 126);
static_assert(offsetof(XSQLVAR, aliasname) == 128);

static_assert(sizeof(XSQLDA) == 184);
static_assert(offsetof(XSQLDA, sqldabc) == 12);
static_assert(offsetof(XSQLDA, sqln) == 16);
static_assert(offsetof(XSQLDA, sqld) == 18);
static_assert(offsetof(XSQLDA, sqlvar) == 24);
static_assert(XSQLDA_LENGTH(3) == 184 + 2 * 160);
