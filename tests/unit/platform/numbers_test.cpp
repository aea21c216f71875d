/*
 * Checks both directions of number conversion: Atoi reads the leading number and clamps it to the
 * 32-bit limits, and Itoa writes plain decimal with no grouping.
 */
#include <gtest/gtest.h>

#include "platform/numbers.h"

namespace zelto {
namespace {

// A blank after the sign ends the number, so "- 3" reads 0, while "99999999999" stops at
// 2147483647.
TEST(AtoiTest, FollowsTheCRunTimeRule) {
    struct Case {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"3", 3},
        {" 3", 3},
        {"3 pieces", 3},
        {"", 0},
        {"pieces", 0},
        {"-7", -7},
        {"+12x", 12},
        {"\t\n 42", 42},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"2147483647", 2147483647},
        {"- 3", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Atoi(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(ItoaTest, PlainDecimal) {
    EXPECT_EQ(Itoa(0), "0");
    EXPECT_EQ(Itoa(1000), "1000");
    EXPECT_EQ(Itoa(-5), "-5");
    EXPECT_EQ(Itoa(2147483647), "2147483647");
}

}  // namespace
}  // namespace zelto
