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

// The expected bytes come from Microsoft's code page 932 table, not from the conversion under
// test: the batch file's and the CLI's tests build their expected bytes with this conversion,
// so these rows pin it for the names and texts they use.
TEST(Cp932Test, ConvertsBothWaysAndBack) {
    struct Case {
        std::string utf8;
        std::string cp932;
    } cases[] = {
        {"", ""},
        {"DATA.LZH", "DATA.LZH"},
        {"ソ", "\x83\x5C"},  // katakana with a trail byte 0x5C
        {"表", "\x95\x5C"},  // kanji with a trail byte 0x5C
        {"予定表.doc", "\x97\x5C\x92\xE8\x95\x5C.doc"},
        {"予定表ソ.doc", "\x97\x5C\x92\xE8\x95\x5C\x83\x5C.doc"},
        {"ソフト.txt", "\x83\x5C\x83\x74\x83\x67.txt"},
        {"データ.LZH", "\x83\x66\x81\x5B\x83\x5E.LZH"},  // trail bytes 0x5B and 0x5E
        {"字のあ.ソ", "\x8E\x9A\x82\xCC\x82\xA0.\x83\x5C"},
        {"ひらがな漢字", "\x82\xD0\x82\xE7\x82\xAA\x82\xC8\x8A\xBF\x8E\x9A"},
        {"ｻｲｽﾞ", "\xBB\xB2\xBD\xDE"},  // half-width katakana: one byte each
        {"ｶﾀｶﾅ", "\xB6\xC0\xB6\xC5"},
        {"作業中・・・", "\x8D\xEC\x8B\xC6\x92\x86\x81\x45\x81\x45\x81\x45"},
        {" .....復元中", " .....\x95\x9C\x8C\xB3\x92\x86"},
        {"の復元に成功しました",
         "\x82\xCC\x95\x9C\x8C\xB3\x82\xC9\x90\xAC\x8C\xF7\x82\xB5\x82\xDC\x82\xB5\x82\xBD"},
        {"完了", "\x8A\xAE\x97\xB9"},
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
    // The yen sign, likewise, goes out as 0x5C, which reads back as the backslash.
    EXPECT_EQ(FromUtf8("¥"), "\x5C");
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
