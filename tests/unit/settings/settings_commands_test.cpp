/*
 * Runs SetSettings and ShowSettings against a store file in a temporary folder and checks what is
 * stored, shown and said. Assignments go in as name=value text; out come a SetResult, a usage text
 * and the box texts that a ScriptedHost collected. The effect on the store is read back through
 * ShowSettings, ReadSplitOptions or the file's raw bytes. No two tests share a store, but the
 * language is one setting for the whole process, so the test that changes it sets it again at its
 * end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include "text/language.h"

#include "scripted_host.h"
#include "settings/job_options.h"
#include "settings/page_checks.h"
#include "settings/settings_commands.h"
#include "settings/split_page_model.h"
#include "temp_dir.h"

namespace zelto {
namespace {

using testing::ScriptedHost;
using testing::TempDir;

// Formats the lines of ShowSettings for comparison. It uses a host of its own, so boxes from
// showing never mix with those a test is counting, and it expects none: call it only on a store
// that is missing or can be read.
std::vector<std::string> ShowLines(const OptionStore& store) {
    ScriptedHost host;
    std::vector<std::string> lines;
    for (const SettingLine& line : ShowSettings(host, store)) {
        lines.push_back(FormatSettingLine(line));
    }
    EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{});
    return lines;
}

TEST(ShowSettingsTest, NextJobsValuesMarkedStoredOrDefault) {
    TempDir dir;
    OptionStore store(dir / "Zelto.reg");
    // No file exists yet, so each line must be a default and no box may appear. Whole vectors are
    // compared, so the order and number of the lines count too, and a new setting has to be added
    // to both lists.
    EXPECT_EQ(ShowLines(store), (std::vector<std::string>{
                                    "Cut.CutPath= (default)",
                                    "Cut.CutSize=1457664 (default)",
                                    "Cut.FirstExt=0 (default)",
                                    "Cut.ExtZero=1 (default)",
                                    "Cut.Message=0 (default)",
                                    "Cut.BatFile=1 (default)",
                                    "Cut.ZltFile=1 (default)",
                                    "Cut.SumFile=1 (default)",
                                    "Cut.ShFile=1 (default)",
                                    "Cut.CutParts=0 (default)",
                                    "Cut.Recovery=0 (default)",
                                    "Paste.PastePath= (default)",
                                    "Paste.Message=0 (default)",
                                    "Paste.RemovePieces=0 (default)",
                                }));
    // A five-byte size is no number: the driver's default stands and it shows as one.
    ASSERT_TRUE(store.WriteKey(kCutKey, {{"CutPath", RegValue::Text("/x/")},
                                         {"CutSize", RegValue{kRegDword, {1, 2, 3, 4, 5}}},
                                         {"ExtZero", RegValue::Number(0)}}));
    ASSERT_TRUE(store.WriteKey(kPasteKey, {{"Message", RegValue::Number(1)}}));
    // A value shows as stored only if it is usable: CutSize has just been written but shows
    // 1457664 as a default, while ExtZero=0 is a proper number and shows as stored. The Cut values
    // must also have survived the write to the other key.
    EXPECT_EQ(ShowLines(store), (std::vector<std::string>{
                                    "Cut.CutPath=/x/ (stored)",
                                    "Cut.CutSize=1457664 (default)",
                                    "Cut.FirstExt=0 (default)",
                                    "Cut.ExtZero=0 (stored)",
                                    "Cut.Message=0 (default)",
                                    "Cut.BatFile=1 (default)",
                                    "Cut.ZltFile=1 (default)",
                                    "Cut.SumFile=1 (default)",
                                    "Cut.ShFile=1 (default)",
                                    "Cut.CutParts=0 (default)",
                                    "Cut.Recovery=0 (default)",
                                    "Paste.PastePath= (default)",
                                    "Paste.Message=1 (stored)",
                                    "Paste.RemovePieces=0 (default)",
                                }));
}

const std::string kNotACount =
    "分割数は 0 (分割サイズで分割) から 2147483647 までの数で指定してください。";

// Each row runs in a store of its own: `before` is saved, `assignments` are applied, then
// everything the call gave back is checked. A call takes effect as a whole or not at all:
// Cut.FirstExt=1 together with Cut.CutSize=x leaves FirstExt at its default. Size units differ by
// suffix: 20M is 20 * 1048576 = 20971520 and 700MiB is 734003200, but 25MB is 25 * 1000000.
TEST(SetSettingsTest, Assignments) {
    using Lines = std::vector<std::string>;
    struct Case {
        Lines before;  // assignments stored first
        // Names match in whatever case. Blanks depend on the setting: " /tmp/out " is trimmed and
        // gets a closing slash, while " 3" for Cut.CutParts is refused.
        Lines assignments;
        SetResult result;
        Lines boxes;
        Lines shown;  // lines of `show` afterwards that must be present
    } cases[] = {
        {{},
         {"Cut.CutSize=0"},
         SetResult::Stored,
         {kZeroSizeError, kZeroSizeReplaced},
         // Only the value named is stored; the others stay as the next job takes them.
         {"Cut.CutSize=1457664 (stored)", "Cut.ExtZero=1 (default)", "Cut.BatFile=1 (default)",
          "Cut.ZltFile=1 (default)", "Cut.CutPath= (default)", "Paste.Message=0 (default)"}},
        {{}, {"cut.cutsize=1.44mbyte"}, SetResult::Stored, {}, {"Cut.CutSize=1457664 (stored)"}},
        // The checksum file and the sh joiner are switched on their own.
        {{},
         {"Cut.SumFile=0"},
         SetResult::Stored,
         {},
         {"Cut.SumFile=0 (stored)", "Cut.ShFile=1 (default)", "Cut.ZltFile=1 (default)"}},
        {{"Cut.SumFile=0"},
         {"cut.shfile=0", "Cut.SumFile=1"},
         SetResult::Stored,
         {},
         {"Cut.SumFile=1 (stored)", "Cut.ShFile=0 (stored)"}},
        {{}, {"Cut.CutSize=230MByte"}, SetResult::Stored, {}, {"Cut.CutSize=228278272 (stored)"}},
        // A number is the size box: the preset the page opened with does not win.
        {{"Cut.CutSize=1.25MByte"},
         {"Cut.CutSize=500"},
         SetResult::Stored,
         {},
         {"Cut.CutSize=500 (stored)"}},
        {{"Cut.CutSize=500"},
         {"Cut.FirstExt=1"},
         SetResult::Stored,
         {},
         {"Cut.CutSize=500 (stored)", "Cut.FirstExt=1 (stored)", "Cut.BatFile=1 (default)"}},
        // Both keys in one save; the last of two assignments to one value wins.
        {{},
         {"Paste.Message=1", "Cut.CutPath=/a", "Cut.CutPath=/b"},
         SetResult::Stored,
         {},
         {"Paste.Message=1 (stored)", "Cut.CutPath=/b/ (stored)"}},
        // The zero-size boxes come only once every value has passed.
        {{}, {"Cut.CutSize=0", "Cut.BatFile=2"}, SetResult::UsageError, {}, {}},
        {{},
         {"Paste.PastePath= /tmp/out ", "PASTE.MESSAGE=1"},
         SetResult::Stored,
         {},
         {"Paste.PastePath=/tmp/out/ (stored)", "Paste.Message=1 (stored)",
          "Cut.CutSize=1457664 (default)"}},
        {{}, {"Cut.CutPath=" + std::string(1025, 'a')}, SetResult::UsageError, {}, {}},
        {{"Cut.CutSize=500"},
         {"Cut.CutSize=12x"},
         SetResult::UsageError,
         {},
         {"Cut.CutSize=500 (stored)"}},
        {{}, {"Cut.CutSize="}, SetResult::UsageError, {}, {}},
        {{}, {"Cut.CutSize=-5"}, SetResult::UsageError, {}, {}},
        // Sizes by name and with suffixes, past 2 GiB too (dvd is stored in eight bytes).
        {{}, {"Cut.CutSize=fat32"}, SetResult::Stored, {}, {"Cut.CutSize=4294967295 (stored)"}},
        {{}, {"Cut.CutSize=DVD"}, SetResult::Stored, {}, {"Cut.CutSize=4689887232 (stored)"}},
        {{"Cut.CutSize=dvd"},
         {"Cut.CutSize=700MiB"},
         SetResult::Stored,
         {},
         {"Cut.CutSize=734003200 (stored)"}},
        {{}, {"Cut.CutSize=25MB"}, SetResult::Stored, {}, {"Cut.CutSize=25000000 (stored)"}},
        {{}, {"Cut.CutSize=2TiB"}, SetResult::UsageError, {}, {}},
        {{}, {"Cut.BatFile=2"}, SetResult::UsageError, {}, {}},
        {{},
         {"paste.removepieces=1"},
         SetResult::Stored,
         {},
         {"Paste.RemovePieces=1 (stored)", "Paste.Message=0 (default)"}},
        // A count of pieces stands beside the size, which keeps its value.
        {{"Cut.CutSize=500"},
         {"Cut.CutParts=12"},
         SetResult::Stored,
         {},
         {"Cut.CutParts=12 (stored)", "Cut.CutSize=500 (stored)"}},
        {{"Cut.CutParts=12"},
         {"Cut.CutParts=0"},
         SetResult::Stored,
         {},
         {"Cut.CutParts=0 (stored)"}},
        {{},
         {"Cut.CutParts=2147483647"},
         SetResult::Stored,
         {},
         {"Cut.CutParts=2147483647 (stored)"}},
        {{}, {"Cut.CutParts=2147483648"}, SetResult::UsageError, {}, {}},
        {{}, {"Cut.CutParts=-1"}, SetResult::UsageError, {}, {}},
        {{}, {"Cut.CutParts= 3"}, SetResult::UsageError, {}, {}},
        {{},
         {"Cut.FirstExt=1", "Cut.CutSize=x"},
         SetResult::UsageError,
         {},
         {"Cut.FirstExt=0 (default)"}},
        // Cut.FirstExt as split --first takes it, a size as -b takes it, 0 recovery pieces.
        {{}, {"Cut.FirstExt=7"}, SetResult::Stored, {}, {"Cut.FirstExt=7 (stored)"}},
        {{}, {"Cut.FirstExt=-1"}, SetResult::UsageError, {}, {}},
        {{}, {"Cut.CutSize=20M"}, SetResult::Stored, {}, {"Cut.CutSize=20971520 (stored)"}},
        {{"Cut.Recovery=3"},
         {"Cut.Recovery=0"},
         SetResult::Stored,
         {},
         {"Cut.Recovery=0 (stored)"}},
        {{}, {"Cut.Recovery=1000"}, SetResult::UsageError, {}, {}},
        {{}, {"Cut.FirstExt=1", "Cut.Bogus=1"}, SetResult::UsageError, {}, {}},
        {{}, {"Cut.CutSize"}, SetResult::UsageError, {}, {}},
        {{}, {}, SetResult::UsageError, {}, {}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        OptionStore store(dir / "Zelto.reg");
        ScriptedHost setup;
        std::string usage;
        // An empty list is itself a usage error, as the last row shows, so a row without `before`
        // must skip this call.
        if (!c.before.empty()) {
            ASSERT_EQ(SetSettings(setup, store, c.before, usage), SetResult::Stored);
        }
        const std::string fileBefore = testing::ReadFileBytes(store.Path());
        // front() on an empty vector is undefined, hence the label for the row without
        // assignments. Only the first assignment is named, so the two rows that begin with
        // Cut.CutSize=0 carry the same label.
        const std::string what = c.assignments.empty() ? "(none)" : c.assignments.front();

        ScriptedHost host;
        // The setup wrote to the same string; once cleared, it can only hold what the next call
        // says.
        usage.clear();
        EXPECT_EQ(SetSettings(host, store, c.assignments, usage), c.result) << what;
        EXPECT_EQ(host.BoxTexts(), c.boxes) << what;
        EXPECT_EQ(usage.empty(), c.result != SetResult::UsageError) << what;
        EXPECT_EQ(usage.find('\n'), std::string::npos) << what;
        // Bytes and not values are compared: a refused call that rewrote the file with the same
        // values in another layout would fail here too.
        if (c.result != SetResult::Stored) {
            EXPECT_EQ(testing::ReadFileBytes(store.Path()), fileBefore) << what;
        }
        const Lines shown = ShowLines(store);
        for (const std::string& line : c.shown) {
            // `shown` need only be part of the output; a row that leaves it empty relies on the
            // checks above.
            EXPECT_NE(std::find(shown.begin(), shown.end(), line), shown.end())
                << what << ": " << line;
        }
    }
}

// A size is four bytes without a sign up to fat32's, eight past it; readers of four-byte numbers
// pass the eight over, as they pass any value that is not four bytes.
TEST(SetSettingsTest, SizesPastTwoGibibytesKeepTheirBytes) {
    TempDir dir;
    OptionStore store(dir / "Zelto.reg");
    ScriptedHost host;
    std::string usage;
    ASSERT_EQ(SetSettings(host, store, {"Cut.CutSize=fat32"}, usage), SetResult::Stored);
    // 4294967295 is 0xffffffff, the largest value four bytes can hold. Read with a sign it would
    // be -1, which the check on cutSize rules out.
    EXPECT_NE(testing::ReadFileBytes(store.Path()).find("\"CutSize\"=dword:ffffffff\n"),
              std::string::npos);
    EXPECT_EQ(ReadSplitOptions(store).cutSize, 4294967295);
    ASSERT_EQ(SetSettings(host, store, {"Cut.CutSize=dvd"}, usage), SetResult::Stored);
    // Eight bytes, lowest first: 00,00,8a,17,01 is 0x1178a0000, that is 4294967296 + 394919936 =
    // 4689887232. The save finds the dword form in place, so the value changes its type as well as
    // its number.
    EXPECT_NE(
        testing::ReadFileBytes(store.Path()).find("\"CutSize\"=hex(b):00,00,8a,17,01,00,00,00\n"),
        std::string::npos);
    EXPECT_EQ(ReadSplitOptions(store).cutSize, 4689887232);
    EXPECT_EQ(store.ReadKey(kCutKey)->ReadNumber("CutSize"), std::nullopt);
}

// A save touches the values named and nothing else: not a stored value the page would refuse,
// not a value of the other key, not a value zelto does not know.
TEST(SetSettingsTest, OnlyTheValuesNamedChange) {
    TempDir dir;
    OptionStore store(dir / "Zelto.reg");
    // hex(4) is another spelling of a four-byte number, here 1. A save that parsed the file and
    // wrote every value out again would turn it into dword:00000001 and fail the byte comparison.
    const std::string before =
        "REGEDIT4\n\n"
        "[HKEY_CURRENT_USER\\Software\\Pelu\\Zelto\\Option\\Cut]\n"
        "\"CutSize\"=dword:fffffffb\n"
        "\"SumFile\"=hex(4):01,00,00,00\n"
        "\"BatFile\"=dword:00000000\n\n"
        "[HKEY_CURRENT_USER\\Software\\Pelu\\Zelto\\Option\\Paste]\n"
        "\"Message\"=dword:00000001\n";
    testing::WriteFileBytes(store.Path(), before);
    ScriptedHost host;
    std::string usage;
    EXPECT_EQ(SetSettings(host, store, {"Cut.BatFile=1", "Cut.FirstExt=1"}, usage),
              SetResult::Stored);
    EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{});
    const std::string old = "\"BatFile\"=dword:00000000";
    std::string after = before;
    // BatFile is the last value of its key, so one replacement covers both changes: the old line
    // is rewritten where it stands, and the new FirstExt follows it, before the empty line that
    // ends the section.
    after.replace(after.find(old), old.size(),
                  "\"BatFile\"=dword:00000001\n\"FirstExt\"=dword:00000001");
    EXPECT_EQ(testing::ReadFileBytes(store.Path()), after);
}

TEST(SetSettingsTest, StoreThatCannotBeReadIsSaidOnceAndNotReplaced) {
    TempDir dir;
    OptionStore store(dir / "Zelto.reg");
    ASSERT_EQ(::mkdir(store.Path().c_str(), 0700), 0);  // there, but no file to read
    ScriptedHost host;
    // Called directly, since ShowLines expects no box. One box has to do although values of two
    // keys are shown, and the lines still come out, all as defaults.
    const std::vector<SettingLine> lines = ShowSettings(host, store);
    EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{StoreUnreadableMessage(store.Path())});
    for (const SettingLine& line : lines) {
        EXPECT_FALSE(line.stored) << line.name;
    }
    ScriptedHost setHost;
    std::string usage;
    // The assignment itself is valid, so the outcome is Refused and not UsageError; the host gets
    // the message and the path as two texts.
    EXPECT_EQ(SetSettings(setHost, store, {"Cut.BatFile=0"}, usage), SetResult::Refused);
    EXPECT_EQ(setHost.BoxTexts(),
              (std::vector<std::string>{"設定を保存できませんでした。", store.Path()}));
    EXPECT_TRUE(testing::ListDir(store.Path()).empty());
}

// A refused value is a usage error that names the setting and gives its range.
TEST(SetSettingsTest, ARefusedValueNamesTheSettingInEnglish) {
    // The expected texts are English. The loop below uses EXPECT alone, so a failed row still
    // reaches the reset at the end of the test.
    SetLanguage(Language::English);
    struct Case {
        const char* assignment;
        // The whole usage text. It names the setting in its own spelling, not as typed:
        // cut.firstext comes back as Cut.FirstExt. 1000 is the first number past the range for
        // recovery pieces.
        const char* said;
    } cases[] = {
        {"Cut.Recovery=1000",
         "invalid value for Cut.Recovery: give a number of recovery pieces from 0 (none) to 999."},
        {"cut.firstext=x",
         "invalid value for Cut.FirstExt: give a first number from 0 to 2147483647."},
        {"Cut.BatFile=yes", "invalid value for Cut.BatFile: give 0 or 1."},
    };
    for (const Case& c : cases) {
        TempDir dir;
        OptionStore store(dir / "Zelto.reg");
        ScriptedHost host;
        std::string usage;
        EXPECT_EQ(SetSettings(host, store, {c.assignment}, usage), SetResult::UsageError);
        EXPECT_EQ(usage, c.said);
        EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{});
    }
    // The language outlasts this test; without this line, later tests in the same process would
    // run in English.
    SetLanguage(LanguageFromEnvironment());
}

// A path that runs through a regular file can be neither opened nor created, and that holds for
// root too, whom permission bits would not stop. The value is valid, so the failure must show as
// Refused, with the same two texts as for a store that cannot be read.
TEST(SetSettingsTest, StoreThatCannotBeWrittenIsNoSuccess) {
    TempDir dir;
    testing::WriteFileBytes(dir / "Pelu", "a file where the folder should be");
    OptionStore store(dir / "Pelu/Zelto.reg");
    ScriptedHost host;
    std::string usage;
    EXPECT_EQ(SetSettings(host, store, {"Paste.Message=1"}, usage), SetResult::Refused);
    EXPECT_EQ(host.BoxTexts(),
              (std::vector<std::string>{"設定を保存できませんでした。", store.Path()}));
}

}  // namespace
}  // namespace zelto
