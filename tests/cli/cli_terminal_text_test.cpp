// Text from outside on its way to the terminal.
#include <gtest/gtest.h>

#include "cli/terminal_text.h"

namespace zelto::cli {
namespace {

TEST(TerminalSafeTest, ControlBytesAndBadUtf8AreShownEscaped) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"/w/復元元.0\n(理由)", "/w/復元元.0\n(理由)"},
        {"a\x1B]0;title\x07"
         "b",
         "a\\x1B]0;title\\x07b"},
        {"\x1B[31mred", "\\x1B[31mred"},
        {"tab\there\r", "tab\\x09here\\x0D"},
        {"del\x7F", "del\\x7F"},
        {"c1 \xC2\x9B"
         "31m",
         "c1 \\xC2\\x9B31m"},                                    // U+009B, the one-character CSI
        {"\xC2\x80 \xC2\x9F end", "\\xC2\\x80 \\xC2\\x9F end"},  // the first and last C1
        {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},
        {"bad \xFF\xE3\x81", "bad \\xFF\\xE3\\x81"},
        {"\xE3\x81\x82\xED\xA0\x80", "\xE3\x81\x82\\xED\\xA0\\x80"},  // a surrogate
        {"\xC0\xAF", "\\xC0\\xAF"},                                   // an overlong '/'
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TerminalSafe(c.in), c.out) << c.out;
    }
    EXPECT_EQ(TerminalSafe("a\nb", /*keepLineEnds=*/false), "a\\x0Ab");
}

}  // namespace
}  // namespace zelto::cli
