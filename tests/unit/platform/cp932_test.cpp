#include <gtest/gtest.h>

#include "platform/cp932.h"

namespace zelto::cp932 {
namespace {

TEST(Cp932Test, LeadBytesAreTheTwoDoubleByteRanges) {
    struct Case {
        unsigned char byte;
        bool lead;
    } cases[] = {
        {0x00, false}, {0x41, false}, {0x5C, false}, {0x7F, false}, {0x80, false},
        {0x81, true},  {0x9F, true},  {0xA0, false}, {0xB1, false}, {0xDF, false},
        {0xE0, true},  {0xFC, true},  {0xFD, false}, {0xFF, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsLeadByte(c.byte), c.lead) << std::hex << int{c.byte};
    }
}

TEST(Cp932Test, CharLengthStepsOverDoubleByteCharactersWhole) {
    const std::string so = "\x83\x5C";  // katakana so: its trail byte is a backslash
    EXPECT_EQ(CharLength(so, 0), 2u);
    EXPECT_EQ(CharLength("a" + so, 0), 1u);
    EXPECT_EQ(CharLength("a" + so, 1), 2u);
    // A lead byte with nothing after it is a character of its own.
    EXPECT_EQ(CharLength("a\x83", 1), 1u);
}

TEST(Cp932Test, ScansNeverMatchATrailByte) {
    struct Case {
        std::string text;
        std::string set;
        bool found;
    } cases[] = {
        {"\x83\x5C", "\\", false},                 // ソ
        {"\x83\x5C\\", "\\", true},                // ソ then a real backslash
        {"\\\x83\x5C", "\\", true},                //
        {"\x83\x5E", "^", false},                  // タ: trail byte 0x5E
        {"\x83\x66\x81\x5B\x83\x5E", "^", false},  // データ
        {"A^B", "^", true},                        //
        {"\x83", "\x83", true},                    // a lone lead byte at the end is a character
        {"", "\\", false},                         //
        {"plain name", " ", true},                 //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContainsAnyChar(c.text, c.set), c.found) << c.text;
    }
}

TEST(Cp932Test, ConvertsBothWaysAndBack) {
    struct Case {
        std::string utf8;
        std::string cp932;
    } cases[] = {
        {"", ""},
        {"DATA.LZH", "DATA.LZH"},
        {"ソ", "\x83\x5C"},
        {"予定表.doc", "\x97\x5C\x92\xE8\x95\x5C.doc"},
        {"ｻｲｽﾞ", "\xBB\xB2\xBD\xDE"},  // half-width katakana: one byte each
        {"作業中・・・", "\x8D\xEC\x8B\xC6\x92\x86\x81\x45\x81\x45\x81\x45"},
        {"～", "\x81\x60"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FromUtf8(c.utf8), c.cp932) << c.utf8;
        EXPECT_EQ(ToUtf8(c.cp932), c.utf8) << c.utf8;
    }
}

TEST(Cp932Test, WaveDashIsAcceptedAndReadBackAsFullWidthTilde) {
    EXPECT_EQ(FromUtf8("\u301C"), "\x81\x60");
    EXPECT_EQ(FromUtf8("\uFF5E"), "\x81\x60");
    EXPECT_EQ(ToUtf8("\x81\x60"), "\uFF5E");
}

TEST(Cp932Test, RefusesWhatCannotBeConverted) {
    const char* notCp932[] = {
        "\xF0\x9F\x98\x80",  // an emoji
        "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
        "\xFF",         // not UTF-8 at all
        "abc\xE3\x81",  // UTF-8 cut off inside a character
    };
    for (const char* text : notCp932) {
        EXPECT_EQ(FromUtf8(text), std::nullopt) << text;
    }
    const char* notValid[] = {
        "\x83",       // a lead byte with no trail byte
        "A\x81\x20",  // a lead byte followed by a byte that cannot trail
        "\x85\x40",   // an unassigned code
    };
    for (const char* bytes : notValid) {
        EXPECT_EQ(ToUtf8(bytes), std::nullopt) << bytes;
    }
}

TEST(Cp932Test, LongTextsConvertWhole) {
    std::string utf8;
    std::string cp932;
    for (int i = 0; i < 5000; ++i) {
        utf8 += "ソa";
        cp932 +=
            "\x83\x5C"
            "a";
    }
    EXPECT_EQ(FromUtf8(utf8), cp932);
    EXPECT_EQ(ToUtf8(cp932), utf8);
}

}  // namespace
}  // namespace zelto::cp932
