/*
 * Converts a fetched column value to text or to a 32-bit integer according to the kind it was
 * stored as. Null gives an empty string or 0, and a value with no conversion raises an error
 * naming the owner and the column. Scaled integers are handled as digits or by integer division,
 * so no floating-point rounding enters.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "db/data_set.h"
#include "db/error.h"
#include "db/text.h"
#include "db/win1251.h"

namespace db {
namespace {

using Kind = detail::ColumnValue::Kind;

// Puts the decimal point into an integer stored with a negative scale: 12345 with scale -2 gives
// "123.45". 5 with scale -2 is padded to "005" and gives "0.05".
std::string ScaledDecimal(std::int64_t integer, int scale) {
    // The client library describes no positive scales.
    if (scale >= 0) {
        return std::to_string(integer);
    }
    const bool negative = integer < 0;
    // The magnitude as unsigned, so that the most negative value has one too.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(integer) : static_cast<std::uint64_t>(integer);
    const std::string digits = std::to_string(magnitude);
    const auto places = static_cast<std::size_t>(-scale);
    // At least one digit before the point.
    std::string padded(digits.size() <= places ? places + 1 - digits.size() : 0, '0');
    padded += digits;
    std::string text;
    if (negative) {
        text += '-';
    }
    text.append(padded, 0, padded.size() - places);
    text += '.';
    text.append(padded, padded.size() - places, places);
    return text;
}

// Division drops the fraction toward zero: -199 with scale -2 becomes -1.
std::int64_t Truncated(std::int64_t integer, int scale) {
    for (int i = scale; i < 0; ++i) {
        integer /= 10;
    }
    return integer;
}

}  // namespace

std::string Field::AsString() const {
    switch (value_.kind) {
        case Kind::Null:
            return {};
        case Kind::Text:
            return value_.text;
        case Kind::Integer:
            return ScaledDecimal(value_.integer, value_.scale);
        case Kind::Real: {
            char text[32];
            // Fifteen significant digits hide binary noise, so 0.1 prints as "0.1". The longest
            // result, with sign, point and exponent, fits the buffer.
            std::snprintf(text, sizeof text, "%.15g", value_.real);
            return text;
        }
        case Kind::Other:
            break;
    }
    RaiseUnreadable("text");
}

std::int32_t Field::AsInteger() const {
    switch (value_.kind) {
        case Kind::Null:
            return 0;
        case Kind::Integer:
            // Wider values keep their low 32 bits.
            return static_cast<std::int32_t>(Truncated(value_.integer, value_.scale));
        case Kind::Real:
            // llround needs a result that fits 64 bits. The limit converts to 2^63 as a double,
            // hence the strict comparison; NaN and infinities are refused too. Unlike a scaled
            // integer, a real is rounded, halves away from zero: 2.5 gives 3.
            if (std::isfinite(value_.real) &&
                std::fabs(value_.real) <
                    static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
                return static_cast<std::int32_t>(std::llround(value_.real));
            }
            break;
        case Kind::Text: {
            const std::string_view text = detail::StripControls(value_.text);
            std::int32_t number = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), number);
            // The whole stripped text must be the number: "12a" stops early, and a value beyond 32
            // bits sets the error code. Both raise.
            if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
                return number;
            }
            throw Error("'" + detail::Win1251ToUtf8(value_.text) +
                        "' is not a valid integer value");
        }
        case Kind::Other:
            break;
    }
    RaiseUnreadable("an integer");
}

// Always throws, which is why the callers return nothing after it.
void Field::RaiseUnreadable(const char* as) const {
    throw Error(owner_ + ": column " + std::to_string(index_) + " cannot be read as " + as);
}

}  // namespace db
