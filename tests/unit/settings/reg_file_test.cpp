#include "settings/reg_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store_round_trip.h"
#include "temp_dir.h"

namespace zelto {
namespace {

using testing::TempDir;

constexpr const char* kCut = "[HKEY_CURRENT_USER\\Software\\Pelu\\Zelto\\Option\\Cut]";
constexpr const char* kPaste = "[HKEY_CURRENT_USER\\Software\\Pelu\\Zelto\\Option\\Paste]";

// Files whose last line, line ends or wrapped lists could make a save read back wrong.
TEST(RegFileTest, EverySaveReadsBackAsSaved) {
    const std::string cut = kCut;
    const std::string paste = kPaste;
    const std::string cases[] = {
        "",
        "REGEDIT4",
        "[]\r",
        // LF line ends, the key, then "[]" and a lone CR at the very end.
        "REGEDIT4\n\n" + cut + "\n\"CutSize\"=dword:00000001\n[]\r",
        "REGEDIT4\n\n" + cut + "\n[]\r\r\n\"BatFile\"=dword:00000000\n",
        "REGEDIT4\r\n\r\n" + cut + "\r\n[]\n\"CutPath\"=\"/x/\"\r\n",
        cut + "\n\"CutPath\"=\"/x/\"\r",
        cut + "\n\"CutPath\"=\"/x/\"\r\r\r",
        // A wrapped list open at the end of the file, with and without a last line end.
        cut + "\n\"Raw\"=hex:01,02,\\",
        cut + "\n\"Raw\"=hex:01,02,\\\n",
        cut + "\r\n\"Raw\"=hex:01,02,\\\r",
        cut + "\n\"Other\"=hex:01,\\\n  02,\\\n",
        // ... in the other key: closing it must not make it a value ("hex:" is an empty one).
        paste + "\n\"W\"=hex:\\",
        paste + "\r\n\"W\"=hex:01\\\r\n",
        paste + "\n\"W\"=hex(2):41,00\\",
        // A wrapped list that swallows the next section's line.
        paste + "\n\"Message\"=dword:00000001\n" + cut + "\n\"CutSize\"=hex(4):01,\\\n" + paste +
            "\n\"PastePath\"=\"/p/\"\n",
        // The key twice, values repeated, case differing.
        cut + "\n\"cutsize\"=dword:00000002\n" + paste + "\n\"Message\"=dword:00000000\n" + cut +
            "\n\"CUTSIZE\"=dword:00000003\n\"Raw\"=-\n",
        "\xEF\xBB\xBFREGEDIT4\n" + cut,
        "[" + cut + "]\n" + cut.substr(0, cut.size() - 1) + "\n\"CutPath\"=\"x\n",
    };
    TempDir dir;
    for (const std::string& file : cases) {
        EXPECT_EQ(testing::CheckStoreRoundTrip(dir / "Zelto.reg", file), "") << file;
    }
}

// Every input the fuzzer kept (tests/fuzz/corpus) replays in each test run.
TEST(RegFileTest, FuzzCorpusReplays) {
    const std::filesystem::path corpus =
        std::filesystem::path(ZELTO_FUZZ_CORPUS) / "option_store_fuzz";
    TempDir dir;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::string bytes = testing::ReadFileBytes(entry.path());
        EXPECT_EQ(testing::CheckStoreRoundTrip(dir / "Zelto.reg", bytes), "") << entry.path();
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << corpus;
}

// The lines a save does not change stay byte for byte, their own line ends included; a new
// line takes the line end of the file's first line.
TEST(RegFileTest, UnchangedLinesStayAsTheyStood) {
    const std::string file = std::string("REGEDIT4\r\n\r\n") + kCut +
                             "\r\n\"CutSize\"=dword:00000001\n"
                             "; a note \t\r\n"
                             "\"Odd\"=hex(2):41,\\\r\n  42\r\n"
                             "\"CutPath\"=\"/old/\"\r\n\r\n" +
                             kPaste + "\r\n\"Message\"=dword:00000001";
    const std::string saved =
        SetRegValues(file, "Software\\Pelu\\Zelto\\Option\\Cut",
                     {{"cutpath", RegValue::Text("/new/")}, {"New", RegValue::Number(2)}});
    EXPECT_EQ(saved, std::string("REGEDIT4\r\n\r\n") + kCut +
                         "\r\n\"CutSize\"=dword:00000001\n"
                         "; a note \t\r\n"
                         "\"Odd\"=hex(2):41,\\\r\n  42\r\n"
                         "\"cutpath\"=\"/new/\"\r\n"
                         "\"New\"=dword:00000002\r\n\r\n" +
                         kPaste + "\r\n\"Message\"=dword:00000001");
    EXPECT_EQ(ReadRegKey(saved, "Software\\Pelu\\Zelto\\Option\\Cut")->ReadText("Odd"), "AB");
}

// Many values in one key: each is found by name, whatever its case, and the last one wins.
TEST(RegFileTest, ManyValuesReadByName) {
    std::string file = std::string(kCut) + "\n";
    constexpr int kValues = 20000;
    for (int i = 0; i < kValues; ++i) {
        file += "\"V" + std::to_string(i) + "\"=dword:0000000" + std::to_string(i % 10) + "\n";
    }
    file += "\"v7\"=dword:00000009\n";
    const std::optional<OptionKey> key = ReadRegKey(file, "software\\pelu\\zelto\\option\\cut");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->Values().size(), std::size_t{kValues});
    EXPECT_EQ(key->ReadNumber("V12345"), 5);
    EXPECT_EQ(key->ReadNumber("V7"), 9);
    EXPECT_EQ(key->Values()[7].first, "V7");  // the first spelling keeps its place
}

}  // namespace
}  // namespace zelto
