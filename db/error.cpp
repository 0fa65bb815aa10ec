/*
 * Keeps a failed call's status vector alive inside the exception and sorts connection failures by
 * whether the database name could be at fault. The constructor copies the vector argument by
 * argument, storing the texts itself and redirecting the pointers to them. The sorting rethrows
 * the stored failure and judges a server error by that copied vector.
 */
#include "db/error.h"

#include <ibase.h>

#include <deque>
#include <new>

#include "db/detail/server_error.h"

namespace db {

// The vector holds addresses into `texts`, so the two must live together and a plain member-wise
// copy would point into the original.
struct Error::Status {
    std::vector<std::intptr_t> vector;
    std::deque<std::string> texts;  // a deque keeps its elements in place as it grows
};

Error::Error(const std::string& message, int sql_code, const std::intptr_t* status)
    : std::runtime_error(message), sql_code_(sql_code) {
    auto copy = std::make_shared<Status>();
    std::size_t at = 0;
    while (at < ISC_STATUS_LENGTH && status[at] != isc_arg_end) {
        const std::intptr_t type = status[at];
        copy->vector.push_back(type);
        // A counted text takes three elements (type, length, address) where the other arguments
        // take two.
        if (type == isc_arg_cstring) {
            const auto length = static_cast<std::size_t>(status[at + 1]);
            const std::string& text =
                copy->texts.emplace_back(reinterpret_cast<const char*>(status[at + 2]), length);
            copy->vector.push_back(status[at + 1]);
            copy->vector.push_back(reinterpret_cast<std::intptr_t>(text.data()));
            at += 3;
        } else if (type == isc_arg_string || type == isc_arg_interpreted ||
                   type == isc_arg_sql_state) {
            const std::string& text =
                copy->texts.emplace_back(reinterpret_cast<const char*>(status[at + 1]));
            copy->vector.push_back(reinterpret_cast<std::intptr_t>(text.c_str()));
            at += 2;
        } else {
            copy->vector.push_back(status[at + 1]);
            at += 2;
        }
    }
    // Added here because the loop stops before copying the end mark.
    copy->vector.push_back(isc_arg_end);
    status_ = std::move(copy);
}

const std::vector<std::intptr_t>& Error::status() const noexcept {
    static const std::vector<std::intptr_t> kNone;
    return status_ ? status_->vector : kNone;
}

bool SaysNothingAboutTheDatabaseName(const std::exception_ptr& failure) noexcept {
    // Rethrowing a null exception_ptr is undefined behaviour.
    if (!failure) {
        return false;
    }
    // ClientLibraryError derives from Error, so its handler has to come first.
    try {
        std::rethrow_exception(failure);
    } catch (const ClientLibraryError&) {
        return true;
    } catch (const Error& error) {
        return detail::IsConditionApartFromTheName(error.status());
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace db
