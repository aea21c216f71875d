#include <gtest/gtest.h>

#include <string>

#include "set/restore_list.h"

namespace zelto {
namespace {

using namespace std::string_literals;

TEST(RestoreListMagicTest, OnlyTheExactLine) {
    EXPECT_TRUE(IsRestoreListMagic("@zelto_zltfile"));
    for (const char* line : {"@ZELTO_ZLTFILE", "@zelto_zltfile ", " @zelto_zltfile",
                             "@zelto_zltfile\r", "\xEF\xBB\xBF@zelto_zltfile", "", "@zelto"}) {
        EXPECT_FALSE(IsRestoreListMagic(line)) << '"' << line << '"';
    }
}

TEST(BareNameTest, AcceptsPlainNamesAndConvertsThemToUtf8) {
    struct Case {
        std::string cp932;
        std::string utf8;
    } cases[] = {
        {"DATA.000", "DATA.000"},
        {"DATA", "DATA"},
        {".hidden", ".hidden"},
        {"...", "..."},
        {"a b.txt", "a b.txt"},
        // Trail bytes 0x5C and 0x7C are parts of characters, not separators.
        {"\x83\x5C\x83\x74\x83\x67.txt", "ソフト.txt"},
        {"\x95\x5C.001", "表.001"},
        {"\x8E\x9A\x82\xCC\x82\xA0.\x83\x5C", "字のあ.ソ"},
        {"\xB6\xC0\xB6\xC5", "ｶﾀｶﾅ"},
        // Full-width solidus and reverse solidus are ordinary characters.
        {"a\x81\x5F\x62", "a＼b"},
        {"a\x81\x5E\x62", "a／b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BareNameToUtf8(c.cp932), c.utf8) << c.utf8;
    }
}

TEST(BareNameTest, RefusesFoldersDrivesAndBadBytes) {
    for (const std::string& name : {
             ""s,
             "."s,
             ".."s,
             "..\\DATA.000"s,
             "../x"s,
             "/etc/passwd"s,
             "a/"s,
             "a:b"s,
             "C:DATA.000"s,
             "\\\\server\\share"s,
             "a\0b"s,
             "\0"s,
             "\x81"s,      // a lead byte with nothing after it
             "DATA\x81"s,  // the same at the end of a name
             "\x81\x2F"
             "x"s,  // a lead byte before '/': not a character of CP932
             "\x80"s,
             "\xA0"s,
             "\xFF"s,
             "\x83\x5C\\x"s,  // a real backslash after a 0x5C trail byte
             // Control characters would reach the file system and the terminal as escapes.
             "\x1B[31mred"s,
             "a\x1B]0;title\x07.0"s,
             "a\tb"s,
             "a\rb"s,
             "\x1F"s,
             "a\x7F"s,
             "\x83\x5C\x1B"s,
         }) {
        EXPECT_EQ(BareNameToUtf8(name), std::nullopt) << NameForMessage(name);
    }
}

TEST(NameForMessageTest, ShowsEveryByte) {
    EXPECT_EQ(NameForMessage("\x83\x5C\x83\x74\x83\x67.txt"), "ソフト.txt");
    EXPECT_EQ(NameForMessage("..\\DATA.000"), "..\\DATA.000");
    EXPECT_EQ(NameForMessage("a\0b"s), "a\\x00b");
    EXPECT_EQ(NameForMessage("\x1B]0;x\x07\x7F"), "\\x1B]0;x\\x07\\x7F");
    EXPECT_EQ(NameForMessage("\x80x\xFF"), "\\x80x\\xFF");
    EXPECT_EQ(NameForMessage("A\x81"), "A\\x81");
    // A bad lead byte does not swallow the character after it.
    EXPECT_EQ(NameForMessage("\x81/x"), "\\x81/x");
}

}  // namespace
}  // namespace zelto
