/* Test-only stand-in for the Windows Firebird client library: each exported entry point takes the
 * calling convention of the Windows client library of the same width and forwards the call to
 * Debian's libfbclient.so.2 of that width (x86-64 or i386).
 *
 * Compiled with the host's gcc (with -m32 for the 32-bit stand-in), never with winegcc: under
 * winegcc ibase.h would declare the Linux library's functions with the Windows calling
 * convention. The export names are given by fbclient.spec; the functions here carry a prefix so
 * they never stand in for the Linux library's own symbols.
 *
 * Arguments pass through unchanged: status vectors, handles, parameter blocks and SQL descriptor
 * areas have one layout on both sides (checked below), and every pointer is the same memory. Only
 * database names change on attach and create: a Windows file name becomes the Unix name that Wine
 * maps it to. */
#include <ibase.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "unix_name.h"

/* The sizes the Windows client library of each width gives these types, which the Linux library
 * of the same width shares. */
_Static_assert(sizeof(FB_API_HANDLE) == 4, "handles are 4 bytes");
_Static_assert(sizeof(ISC_LONG) == 4, "ISC_LONG is a Windows long: 4 bytes");
_Static_assert(sizeof(ISC_INT64) == 8, "ISC_INT64 is 8 bytes");
_Static_assert(offsetof(XSQLVAR, sqldata) == 8, "XSQLVAR.sqldata at 8");

#if defined(__x86_64__)
_Static_assert(sizeof(ISC_STATUS) == 8, "status vector entries are 8 bytes on Windows x64");
_Static_assert(sizeof(XSQLVAR) == 160, "XSQLVAR is 160 bytes on Windows x64");
_Static_assert(sizeof(XSQLDA) == 184, "XSQLDA is 184 bytes on Windows x64");
_Static_assert(offsetof(XSQLVAR, sqlind) == 16, "XSQLVAR.sqlind at 16");
_Static_assert(offsetof(XSQLVAR, sqlname_length) == 24, "XSQLVAR.sqlname_length at 24");
_Static_assert(offsetof(XSQLVAR, aliasname) == 128, "XSQLVAR.aliasname at 128");
_Static_assert(offsetof(XSQLDA, sqlvar) == 24, "XSQLDA.sqlvar at 24");
/* The Windows x64 calling convention. */
#define STANDIN __attribute__((ms_abi, visibility("hidden")))
#elif defined(__i386__)
_Static_assert(sizeof(ISC_STATUS) == 4, "status vector entries are 4 bytes on 32-bit Windows");
_Static_assert(sizeof(XSQLVAR) == 152, "XSQLVAR is 152 bytes on 32-bit Windows");
_Static_assert(sizeof(XSQLDA) == 172, "XSQLDA is 172 bytes on 32-bit Windows");
_Static_assert(offsetof(XSQLVAR, sqlind) == 12, "XSQLVAR.sqlind at 12");
_Static_assert(offsetof(XSQLVAR, sqlname_length) == 16, "XSQLVAR.sqlname_length at 16");
_Static_assert(offsetof(XSQLVAR, aliasname) == 120, "XSQLVAR.aliasname at 120");
_Static_assert(offsetof(XSQLDA, sqlvar) == 20, "XSQLDA.sqlvar at 20");
/* The 32-bit client library's entry points are __stdcall (the callee pops its arguments); gcc
 * -m32 would take ms_abi silently and make cdecl functions. Windows promises a 32-bit callee only
 * a 4-byte aligned stack, while the Linux library's code expects 16 bytes: each forwarder
 * realigns it. */
#define STANDIN __attribute__((stdcall, force_align_arg_pointer, visibility("hidden")))
#else
#error "The stand-in forwards for x86-64 and i386 only"
#endif

/* Longest database name the stand-in translates; Firebird's own limit is smaller. */
enum { kNameSize = 4096 };

static int IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/* "X:\..." or "X:/...": an absolute Windows file name. */
static int IsWindowsPath(const char* text) {
    return IsDriveLetter(text[0]) && text[1] == ':' && (text[2] == '\\' || text[2] == '/');
}

/* Where the file name starts in a database name: 0 for a plain Windows file name; after the
 * colon of a "host:path" or "host/port:path" name whose path is one; -1 when the name holds no
 * Windows file name (a Unix path or an alias), which then passes unchanged. */
static ptrdiff_t WindowsPathStart(const char* name) {
    if (IsWindowsPath(name)) {
        return 0;
    }
    for (const char* colon = strchr(name, ':'); colon != NULL; colon = strchr(colon + 1, ':')) {
        if (IsWindowsPath(colon + 1)) {
            return colon + 1 - name;
        }
    }
    return -1;
}

/* The database name to hand to the Linux library: `name` (of `length` bytes, or up to its zero
 * byte when `length` is 0) with its Windows file name translated, written to `out`. Returns
 * `name` itself when nothing is to be translated or Wine knows no Unix name for it. */
static const char* HostDatabaseName(const char* name, short length, char out[kNameSize]) {
    if (name == NULL) {
        return name;
    }
    size_t size = length > 0 ? (size_t)length : strlen(name);
    if (size >= kNameSize) {
        return name;
    }
    char whole[kNameSize];
    memcpy(whole, name, size);
    whole[size] = '\0';
    ptrdiff_t start = WindowsPathStart(whole);
    if (start < 0) {
        return name;
    }
    memcpy(out, whole, (size_t)start);
    if (!standin_unix_file_name(whole + start, out + start, (unsigned int)(kNameSize - start))) {
        return name;
    }
    return out;
}

STANDIN ISC_STATUS standin_attach_database(ISC_STATUS* status, short name_length,
                                           const ISC_SCHAR* name, isc_db_handle* database,
                                           short dpb_length, const ISC_SCHAR* dpb) {
    char translated[kNameSize];
    const char* host_name = HostDatabaseName(name, name_length, translated);
    if (host_name == translated) {
        name_length = 0;
    }
    return isc_attach_database(status, name_length, host_name, database, dpb_length, dpb);
}

STANDIN ISC_STATUS standin_create_database(ISC_STATUS* status, short name_length,
                                           const ISC_SCHAR* name, isc_db_handle* database,
                                           short dpb_length, const ISC_SCHAR* dpb,
                                           short database_type) {
    char translated[kNameSize];
    const char* host_name = HostDatabaseName(name, name_length, translated);
    if (host_name == translated) {
        name_length = 0;
    }
    return isc_create_database(status, name_length, host_name, database, dpb_length, dpb,
                               database_type);
}

STANDIN ISC_STATUS standin_database_info(ISC_STATUS* status, isc_db_handle* database,
                                         short items_length, const ISC_SCHAR* items,
                                         short buffer_length, ISC_SCHAR* buffer) {
    return isc_database_info(status, database, items_length, items, buffer_length, buffer);
}

STANDIN ISC_STATUS standin_detach_database(ISC_STATUS* status, isc_db_handle* database) {
    return isc_detach_database(status, database);
}

STANDIN ISC_STATUS standin_drop_database(ISC_STATUS* status, isc_db_handle* database) {
    return isc_drop_database(status, database);
}

/* `blocks` points to the caller's array of { handle*, int length, tpb* }: Firebird reads the
 * length as an int, so the Windows layout (4 bytes, then padding) is read as it is meant. */
STANDIN ISC_STATUS standin_start_multiple(ISC_STATUS* status, isc_tr_handle* transaction,
                                          short count, void* blocks) {
    return isc_start_multiple(status, transaction, count, blocks);
}

STANDIN ISC_STATUS standin_commit_transaction(ISC_STATUS* status, isc_tr_handle* transaction) {
    return isc_commit_transaction(status, transaction);
}

STANDIN ISC_STATUS standin_commit_retaining(ISC_STATUS* status, isc_tr_handle* transaction) {
    return isc_commit_retaining(status, transaction);
}

STANDIN ISC_STATUS standin_rollback_transaction(ISC_STATUS* status, isc_tr_handle* transaction) {
    return isc_rollback_transaction(status, transaction);
}

/* The library keeps `statement`'s address to clear it when the attachment goes: the same memory
 * on both sides, so it is passed as it is. */
STANDIN ISC_STATUS standin_dsql_alloc_statement2(ISC_STATUS* status, isc_db_handle* database,
                                                 isc_stmt_handle* statement) {
    return isc_dsql_alloc_statement2(status, database, statement);
}

STANDIN ISC_STATUS standin_dsql_allocate_statement(ISC_STATUS* status, isc_db_handle* database,
                                                   isc_stmt_handle* statement) {
    return isc_dsql_allocate_statement(status, database, statement);
}

STANDIN ISC_STATUS standin_dsql_prepare(ISC_STATUS* status, isc_tr_handle* transaction,
                                        isc_stmt_handle* statement, unsigned short length,
                                        const ISC_SCHAR* sql, unsigned short dialect,
                                        XSQLDA* output) {
    return isc_dsql_prepare(status, transaction, statement, length, sql, dialect, output);
}

STANDIN ISC_STATUS standin_dsql_sql_info(ISC_STATUS* status, isc_stmt_handle* statement,
                                         short items_length, const ISC_SCHAR* items,
                                         short buffer_length, ISC_SCHAR* buffer) {
    return isc_dsql_sql_info(status, statement, items_length, items, buffer_length, buffer);
}

STANDIN ISC_STATUS standin_dsql_describe_bind(ISC_STATUS* status, isc_stmt_handle* statement,
                                              unsigned short version, XSQLDA* input) {
    return isc_dsql_describe_bind(status, statement, version, input);
}

STANDIN ISC_STATUS standin_dsql_describe(ISC_STATUS* status, isc_stmt_handle* statement,
                                         unsigned short version, XSQLDA* output) {
    return isc_dsql_describe(status, statement, version, output);
}

STANDIN ISC_STATUS standin_dsql_execute(ISC_STATUS* status, isc_tr_handle* transaction,
                                        isc_stmt_handle* statement, unsigned short version,
                                        const XSQLDA* input) {
    return isc_dsql_execute(status, transaction, statement, version, input);
}

STANDIN ISC_STATUS standin_dsql_execute2(ISC_STATUS* status, isc_tr_handle* transaction,
                                         isc_stmt_handle* statement, unsigned short version,
                                         const XSQLDA* input, const XSQLDA* output) {
    return isc_dsql_execute2(status, transaction, statement, version, input, output);
}

STANDIN ISC_STATUS standin_dsql_execute_immediate(ISC_STATUS* status, isc_db_handle* database,
                                                  isc_tr_handle* transaction, unsigned short length,
                                                  const ISC_SCHAR* sql, unsigned short dialect,
                                                  const XSQLDA* input) {
    return isc_dsql_execute_immediate(status, database, transaction, length, sql, dialect, input);
}

STANDIN ISC_STATUS standin_dsql_fetch(ISC_STATUS* status, isc_stmt_handle* statement,
                                      unsigned short version, const XSQLDA* output) {
    return isc_dsql_fetch(status, statement, version, output);
}

STANDIN ISC_STATUS standin_dsql_free_statement(ISC_STATUS* status, isc_stmt_handle* statement,
                                               unsigned short option) {
    return isc_dsql_free_statement(status, statement, option);
}

STANDIN ISC_LONG standin_vax_integer(const ISC_SCHAR* data, short length) {
    return isc_vax_integer(data, length);
}

STANDIN ISC_INT64 standin_portable_integer(const ISC_UCHAR* data, short length) {
    return isc_portable_integer(data, length);
}

STANDIN ISC_LONG standin_sqlcode(const ISC_STATUS* status) {
    return isc_sqlcode(status);
}

STANDIN void standin_sql_interprete(short sqlcode, ISC_SCHAR* buffer, short length) {
    isc_sql_interprete(sqlcode, buffer, length);
}

/* Deprecated in ibase.h for its unbounded buffer, yet exported by every client library. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
STANDIN ISC_LONG standin_interprete(ISC_SCHAR* buffer, ISC_STATUS** status) {
    return isc_interprete(buffer, status);
}
#pragma GCC diagnostic pop

STANDIN ISC_LONG standin_fb_interpret(ISC_SCHAR* buffer, unsigned int length,
                                      const ISC_STATUS** status) {
    return fb_interpret(buffer, length, status);
}

STANDIN int standin_fb_shutdown(unsigned int timeout, const int reason) {
    return fb_shutdown(timeout, reason);
}
