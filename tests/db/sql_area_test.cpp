// The descriptor areas the layer hands to the client library start out empty: a SELECT's
// parameter area is never described, so the client library reads its count (sqld) as the layer
// left it, and an area that grows for more columns is described afresh.
//
// Fresh memory from operator new is filled with a byte pattern in this program (fresh_memory.h),
// so that a byte the area leaves unset shows: the heap that a real program's area comes from
// holds whatever its earlier blocks held.
#include <gtest/gtest.h>
#include <ibase.h>

#include <cstddef>
#include <string>

#include "db/detail/statement.h"
#include "fresh_memory.h"

namespace {

using db::detail::SqlArea;

bool Within(std::size_t offset, std::size_t start, std::size_t size) {
    return offset >= start && offset < start + size;
}

// The bytes of `area` for `capacity` variables that are not zero, each as "offset=value", leaving
// out the two fields the area sets: its version and its capacity.
std::string NonZeroBytes(SqlArea& area, std::size_t capacity) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(area.get());
    const std::size_t size = sizeof(XSQLDA) + (capacity - 1) * sizeof(XSQLVAR);
    std::string found;
    for (std::size_t i = 0; i < size; ++i) {
        const bool set_by_the_area = Within(i, offsetof(XSQLDA, version), sizeof(ISC_SHORT)) ||
                                     Within(i, offsetof(XSQLDA, sqln), sizeof(ISC_SHORT));
        if (!set_by_the_area && bytes[i] != 0) {
            found += " " + std::to_string(i) + "=" + std::to_string(bytes[i]);
        }
    }
    return found;
}

TEST(DbSqlArea, StartsEmptyAndGrowsEmpty) {
    const std::size_t blocks_before = test_support::FreshBlocksHandedOut();
    SqlArea area;
    // Its storage came filled with the pattern, so that a byte left unset shows.
    ASSERT_GT(test_support::FreshBlocksHandedOut(), blocks_before);
    EXPECT_EQ(area.get()->version, SQLDA_VERSION1);
    EXPECT_EQ(area.get()->sqln, 1);
    EXPECT_EQ(area.Count(), 0u);
    EXPECT_EQ(NonZeroBytes(area, 1), "");
    EXPECT_TRUE(area.HadRoom());

    // A describe that found 3 variables for the one place: the area makes room for them and
    // holds nothing of the first description, to be described again.
    area.get()->sqld = 3;
    area[0].sqltype = SQL_INT64 | 1;
    area[0].sqllen = 8;
    EXPECT_FALSE(area.HadRoom());
    EXPECT_EQ(area.get()->version, SQLDA_VERSION1);
    EXPECT_EQ(area.get()->sqln, 3);
    EXPECT_EQ(area.Count(), 0u);
    EXPECT_EQ(NonZeroBytes(area, 3), "");
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(area.NullFlag(i), 0) << i;
    }
}

}  // namespace
