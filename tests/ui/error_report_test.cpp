#include "ui/error_report.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct FullStopCase {
    const char* message;
    const char* shown;
    friend std::ostream& operator<<(std::ostream& out, const FullStopCase& c) {
        return out << '"' << c.message << '"';
    }
};

class FullStopRule : public testing::TestWithParam<FullStopCase> {};

TEST_P(FullStopRule, AppendsAFullStopOnlyAfterCharactersAboveIt) {
    EXPECT_EQ(ui::WithFullStop(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FullStopRule,
    testing::Values(FullStopCase{"", ""},
                    // letters, digits and signs above "." (46) get one
                    FullStopCase{"Connection lost", "Connection lost."},
                    FullStopCase{"code 335544345", "code 335544345."},
                    FullStopCase{"path/", "path/."}, FullStopCase{"reason:", "reason:."},
                    // Cyrillic: the last UTF-8 byte is above 127, never a negative char
                    FullStopCase{"Ошибка записи", "Ошибка записи."},
                    // "." and everything below it stays as it is
                    FullStopCase{"Done.", "Done."}, FullStopCase{"Выполнено!", "Выполнено!"},
                    FullStopCase{"it's '", "it's '"}, FullStopCase{"(see log)", "(see log)"},
                    FullStopCase{"trailing ", "trailing "}, FullStopCase{"a-", "a-"},
                    FullStopCase{"list,", "list,"}, FullStopCase{"Firebird\n", "Firebird\n"}));

}  // namespace
