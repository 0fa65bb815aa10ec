// Which failures of a connect keep the database name (db::SaysNothingAboutTheDatabaseName), told
// with made-up failures: those the real engine cannot be brought to raise here (out of memory, a
// Windows client's system codes) beside the shapes the real ones take.
#include <errno.h>
#include <gtest/gtest.h>
#include <ibase.h>

#include <cstdint>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/error.h"

namespace {

using Status = std::vector<std::intptr_t>;

// A status vector is an array of integers, so a string argument travels in it as its address.
// Nothing is copied here; the callers below pass literals, whose addresses stay valid for the
// whole run.
std::intptr_t Text(const char* text) {
    return reinterpret_cast<std::intptr_t>(text);
}

// A server error with this status vector (isc_arg_end is added).
std::exception_ptr ServerFailure(Status status) {
    // The error gets only a pointer to the vector, without a length, so the end mark is what tells
    // a reader where to stop. The vector was taken by value, so the caller's list is not changed.
    status.push_back(isc_arg_end);
    return std::make_exception_ptr(db::Error("Form1.pFIBDatabase12:\r\n...", -902, status.data()));
}

// One row of the table: a label for the test's message, the failure to sort and the expected
// answer.
struct SortingCase {
    const char* name;
    std::exception_ptr failure;
    // True when the failure leaves open whether the name is right, as a refused login does; false
    // when the name may be at fault, and also when there is no failure or its kind is not known.
    bool keeps_the_name;
};

TEST(DbFailureSorting, KeepsTheNameOnlyForFailuresThatSayNothingAboutIt) {
    // Several rows differ only in their last value, which shows that the leading engine code does
    // not settle the answer: isc_io_error with ENOENT gives false, with EMFILE true. In the
    // Windows rows isc_arg_cstring fills three slots (tag, length 4, address), so isc_arg_win32
    // stands at index 5; a reader stepping by two throughout would miss it. The last row has
    // EMFILE without an engine code and expects false.
    const SortingCase cases[] = {
        {"nothing raised", nullptr, false},
        {"out of memory", std::make_exception_ptr(std::bad_alloc()), true},
        {"client library not loaded",
         std::make_exception_ptr(db::ClientLibraryError("Can't load library x ")), true},
        {"the layer's own error", std::make_exception_ptr(db::Error("Database parameter")), false},
        {"another exception", std::make_exception_ptr(std::runtime_error("x")), false},
        {"an unknown object", std::make_exception_ptr(42), false},
        {"login refused", ServerFailure({isc_arg_gds, isc_login}), true},
        {"engine out of memory", ServerFailure({isc_arg_gds, isc_virmemexh}), true},
        {"rejected by the remote interface", ServerFailure({isc_arg_gds, isc_connect_reject}),
         true},
        {"another on-disk structure",
         ServerFailure({isc_arg_gds, isc_wrong_ods, isc_arg_string, Text("/db/CBASE.FDB"),
                        isc_arg_number, 13, isc_arg_number, 0, isc_arg_number, 12, isc_arg_number,
                        0}),
         true},
        {"not a database",
         ServerFailure({isc_arg_gds, isc_bad_db_format, isc_arg_string, Text("/db/CBASE.FDB")}),
         false},
        {"no such file",
         ServerFailure({isc_arg_gds, isc_io_error, isc_arg_string, Text("open"), isc_arg_string,
                        Text("/db/CBASE.FDB"), isc_arg_gds, isc_io_open_err, isc_arg_unix, ENOENT}),
         false},
        {"no descriptor left",
         ServerFailure({isc_arg_gds, isc_io_error, isc_arg_string, Text("open"), isc_arg_string,
                        Text("/db/CBASE.FDB"), isc_arg_gds, isc_io_open_err, isc_arg_unix, EMFILE}),
         true},
        {"Windows: sharing violation",
         ServerFailure(
             {isc_arg_gds, isc_io_error, isc_arg_cstring, 4, Text("open"), isc_arg_win32, 32}),
         true},
        {"Windows: path not found",
         ServerFailure(
             {isc_arg_gds, isc_io_error, isc_arg_cstring, 4, Text("open"), isc_arg_win32, 3}),
         false},
        {"server refused",
         ServerFailure({isc_arg_gds, isc_network_error, isc_arg_string, Text("127.0.0.1"),
                        isc_arg_gds, isc_net_connect_err, isc_arg_unix, ECONNREFUSED}),
         true},
        {"host unknown",
         ServerFailure({isc_arg_gds, isc_network_error, isc_arg_string, Text("no-such-host"),
                        isc_arg_gds, isc_net_lookup_err, isc_arg_gds, isc_host_unknown}),
         false},
        {"no engine code", ServerFailure({isc_arg_unix, EMFILE}), false},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong row by its
    // label.
    for (const SortingCase& c : cases) {
        EXPECT_EQ(db::SaysNothingAboutTheDatabaseName(c.failure), c.keeps_the_name) << c.name;
    }
}

}  // namespace
