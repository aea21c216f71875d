// Text from outside on its way to the terminal.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "cli/failure_line.h"
#include "cli/terminal_text.h"
#include "text/language.h"

namespace zelto::cli {
namespace {

TEST(TerminalSafeTest, ControlBytesAndBadUtf8AreShownEscaped) {
    // Some inputs are written as two adjoining literals because a hex escape takes in every hex
    // digit after it: "\x07b" in one piece would be the single escape 0x7B, not a bell and a 'b'.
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
    // By default the line feed is kept, as the first case above shows. With keepLineEnds false it
    // is escaped like the other control bytes, so the text stays on one line.
    EXPECT_EQ(TerminalSafe("a\nb", /*keepLineEnds=*/false), "a\\x0Ab");
}

// As coreutils quotes a name in its messages, so that it can be pasted back into a shell.
TEST(QuotedNameTest, NamesAreQuotedAsCoreutilsQuotesThem) {
    // The form depends on the name. Single quotes are the rule; an apostrophe alone turns them
    // into double quotes, but with a '$' beside it the single quotes are closed, the apostrophe is
    // escaped and they are opened again. Bytes that can't be shown go into a $'...' part, as \n or
    // \t or three octal digits: 0xFF is \377, and 0xC2 0x9B is \302\233.
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"/x.0", "'/x.0'"},
        {"two  spaces", "'two  spaces'"},
        {"報告.doc", "'報告.doc'"},
        {"it's", "\"it's\""},
        {"it's $HOME", "'it'\\''s $HOME'"},
        {"a\nb", "'a'$'\\n''b'"},
        {"end\t\x01", "'end'$'\\t\\001'"},
        {"bad\xFF", "'bad'$'\\377'"},
        {"c1 \xC2\x9B", "'c1 '$'\\302\\233'"},
        {"", "''"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuotedName(c.in), c.out) << c.out;
    }
}

TEST(FailureLineTest, OneLineWithTheFileAndTheSystemsReason) {
    // FailureLine takes no language of its own, so it must be set before the first call.
    SetLanguage(Language::Japanese);
    struct Case {
        Failure failure;
        std::string line;
    } cases[] = {
        {{"分割先ファイルが作れません。", "/x.0", EACCES, Failure::Action::Create},
         "zelto-cli: '/x.0' を作成できません: アクセスが許可されていません"},
        // Without the system's reason the sentence says what failed.
        {{"分割先ファイルが作れません。", "/x.0", 0, Failure::Action::Create},
         "zelto-cli: 分割先ファイルが作れません: '/x.0'"},
        {{"Zltファイルではありません", "", 0, Failure::Action::None},
         "zelto-cli: Zltファイルではありません"},
        {{"以前の分割で作られたファイルを削除できません。", "a\nb", EBUSY, Failure::Action::Remove},
         "zelto-cli: 'a'$'\\n''b' を削除できません: " + std::string(std::strerror(EBUSY))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FailureLine(c.failure), c.line);
    }
}

TEST(FailureLineTest, EnglishIsInTheFormOfTheSystemsTools) {
    SetLanguage(Language::English);
    EXPECT_EQ(
        FailureLine({"分割先ファイルが作れません。", "/x.0", EACCES, Failure::Action::Create}),
        "zelto-cli: cannot create '/x.0': Permission denied");
    // With no error number the message itself becomes the sentence: its capital is lowered after
    // the prefix and its full stop gives way to the file name.
    EXPECT_EQ(FailureLine({"Cannot create the piece.", "/x.0", 0, Failure::Action::Create}),
              "zelto-cli: cannot create the piece: '/x.0'");
    // Only the full stop goes here; the capitals of "SHA-256" stay, unlike the one of "Cannot"
    // above.
    EXPECT_EQ(MessagePart("SHA-256 is off."), "SHA-256 is off");
    // Put back because the setting outlives this test.
    SetLanguage(Language::Japanese);
}

}  // namespace
}  // namespace zelto::cli
