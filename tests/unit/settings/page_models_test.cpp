/*
 * Exercises the models behind the split and restore option pages, plus the checks on typed sizes
 * and folders. Most page tests seed a key with WriteKey, build a model that reads the store as it
 * is constructed, edit its public fields, call Store, and read the result back through ReadKey,
 * the jobs' own readers or a second model. A model keeps what it read when built, so the order of
 * building pages and writing the store decides what a test proves. The concurrency test repeats
 * this across forked processes that share one store file.
 */
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "scripted_host.h"
#include "settings/folder_path.h"
#include "settings/job_options.h"
#include "settings/page_checks.h"
#include "settings/restore_page_model.h"
#include "settings/split_page_model.h"
#include "temp_dir.h"
#include "traced_child.h"

namespace zelto {
namespace {

using testing::ScriptedHost;
using testing::TempDir;

using Values = std::vector<std::pair<std::string, RegValue>>;

// Googletest builds a new fixture for each test, so every test starts with its own folder and a
// store whose file does not exist until something is written.
class PageModelTest : public ::testing::Test {
  protected:
    TempDir dir;
    // Must stay below dir: members are built in order of declaration, and this initializer already
    // uses dir.
    OptionStore store{dir / "Zelto.reg"};
};

// Blanks are cut from both ends before the slash is added. Text that is only blanks therefore
// stays empty instead of turning into "/", the root folder. A slash already there is not doubled,
// inner blanks survive ("/x y/"), and a relative path is completed, not refused.
TEST(TidyFolderTest, TrimsAndEndsWithOneSlash) {
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"", ""},       {" \t\r\n\v\f", ""},     {" /tmp/out ", "/tmp/out/"}, {"/", "/"},
        {"/a/", "/a/"}, {"\t/x y\r\n", "/x y/"}, {"/日本", "/日本/"},         {"rel", "rel/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TidyFolder(c.typed), c.stored) << '"' << c.typed << '"';
    }
}

// The upper limit is 1 TiB: 1099511627776 passes and 1099511627777 does not. A bare letter or the
// iB form counts in 1024s and the B form in 1000s, so 4G is 4294967296 but 4GB is 4000000000. The
// two messages separate text that is no number from a number outside the range: "-5" is out of
// range, while "-1K" is not an integer, as a suffix takes no minus sign.
TEST(PageChecksTest, SizeText) {
    struct Case {
        const char* text;
        // Empty when the text is refused; the message is empty exactly when a size is given.
        std::optional<std::int64_t> size;
        const char* message;
    } cases[] = {
        {"0", 0, ""},
        {" 42 ", 42, ""},
        {"+7", 7, ""},
        {"2147483648", 2147483648, ""},
        {"4294967295", 4294967295, ""},
        // Sizes by name, and GNU split's suffixes.
        {"fat32", 4294967295, ""},
        {" FAT32 ", 4294967295, ""},
        {"cd", 734003200, ""},
        {"dvd", 4689887232, ""},
        {"mail", 18000000, ""},
        {"1.44MByte", 1457664, ""},
        {"1K", 1024, ""},
        {"1KB", 1000, ""},
        {"1kib", 1024, ""},
        {"700MiB", 734003200, ""},
        {"4GB", 4000000000, ""},
        {"4G", 4294967296, ""},
        {"1TiB", 1099511627776, ""},
        {"1025G", std::nullopt, kSizeOutOfRange},
        {"99999999999999999999G", std::nullopt, kSizeOutOfRange},
        {"1KiBB", std::nullopt, kNotAnInteger},
        {"1B", std::nullopt, kNotAnInteger},
        {"K", std::nullopt, kNotAnInteger},
        {"-1K", std::nullopt, kNotAnInteger},
        {"1 K", std::nullopt, kNotAnInteger},
        {"fat", std::nullopt, kNotAnInteger},
        {"", std::nullopt, kNotAnInteger},
        {"  ", std::nullopt, kNotAnInteger},
        {"abc", std::nullopt, kNotAnInteger},
        {"12x", std::nullopt, kNotAnInteger},
        {"-", std::nullopt, kNotAnInteger},
        {"1.5", std::nullopt, kNotAnInteger},
        {"1 2", std::nullopt, kNotAnInteger},
        {"-5", std::nullopt, kSizeOutOfRange},
        {"1099511627777", std::nullopt, kSizeOutOfRange},
        {"99999999999999999999999", std::nullopt, kSizeOutOfRange},
    };
    for (const Case& c : cases) {
        const SizeCheck check = CheckSizeText(c.text);
        EXPECT_EQ(check.size, c.size) << '"' << c.text << '"';
        EXPECT_EQ(check.message, c.message) << '"' << c.text << '"';
    }
}

// 1024 bytes as CP932 counts them: ASCII and half-width katakana one, anything else two.
TEST(PageChecksTest, FolderTextAtMost1024Bytes) {
    // Repeats a whole character. The std::string(count, char) form repeats a single byte, and each
    // of the non-ASCII characters used below takes two to four bytes in UTF-8.
    auto repeat = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) {
            out += text;
        }
        return out;
    };
    // The cases sit on both sides of the limit: 512 kanji make 1024 bytes and pass, and one more
    // "a" makes 1025 and fails. The 1024 half-width katakana pass although they fill 3072 bytes in
    // UTF-8, so a check on text.size() would refuse them.
    struct Case {
        std::string text;
        bool accepted;
    } cases[] = {
        {std::string(1024, 'a'), true},
        {std::string(1025, 'a'), false},
        {repeat("漢", 400), true},  // 1200 bytes of UTF-8, 800 in CP932
        {repeat("漢", 512), true},
        {repeat("漢", 512) + "a", false},
        {repeat("ｶ", 1024), true},  // half-width katakana
        {repeat("ｶ", 1025), false},
        {repeat("é", 512), true},
        {repeat("é", 513), false},
        {repeat("😀", 513), false},
        {std::string(1023, 'a') + "漢", false},
    };
    for (const Case& c : cases) {
        // An empty result means the text is accepted, hence the negation in the comparison.
        const std::optional<CheckFailure> failure = CheckFolderText(c.text);
        EXPECT_EQ(!failure, c.accepted) << c.text.size() << " bytes";
        if (failure) {
            EXPECT_EQ(failure->message, kFolderTooLong);
        }
    }
}

TEST_F(PageModelTest, SplitPageReadsWithItsOwnStartingValues) {
    // An empty store: the page shows what the jobs would do with it.
    SplitPageModel empty(store);
    // Read from the same empty store, so the comparisons below tie the page's starting values to
    // the jobs' defaults; the literal numbers beside them pin some of those defaults as well.
    const SplitOptions jobs = ReadSplitOptions(store);
    EXPECT_EQ(empty.m_cutPath, jobs.cutPath);
    EXPECT_EQ(empty.m_sizeChoice, 2);  // "1.44MByte"
    EXPECT_EQ(empty.m_cutSize, 1457664);
    EXPECT_EQ(empty.m_cutSize, jobs.cutSize);
    EXPECT_EQ(empty.m_firstExt, jobs.firstExt);
    EXPECT_EQ(empty.m_extZero, jobs.extZero);
    EXPECT_EQ(empty.m_extZero, 1);  // no leading zeros
    EXPECT_EQ(empty.m_batFile, jobs.batFile);
    EXPECT_EQ(empty.m_zltFile, jobs.zltFile);
    EXPECT_EQ(empty.m_batFile + empty.m_zltFile, 2);
    EXPECT_EQ(empty.m_message, jobs.message);
    EXPECT_EQ(empty.m_sumFile, jobs.sumFile);
    EXPECT_EQ(empty.m_shFile, jobs.shFile);
    EXPECT_EQ(empty.m_recoveryOn, 0);

    // Choices 0 to 3 need an exact match with a preset's byte count; any other size gives choice
    // 4, as 655360 does. The stored -1 is the bytes ff ff ff ff and reads as 4294967295.
    struct Case {
        std::int32_t stored;
        std::int32_t choice;
        std::int64_t size;  // the four bytes read without a sign
    } cases[] = {{637952, 0, 637952},       {1250304, 1, 1250304}, {1457664, 2, 1457664},
                 {228278272, 3, 228278272}, {500, 4, 500},         {0, 4, 0},
                 {-1, 4, 4294967295},       {655360, 4, 655360}};
    for (const Case& c : cases) {
        ASSERT_TRUE(store.WriteKey(kCutKey, {{"CutSize", RegValue::Number(c.stored)}}));
        SplitPageModel page(store);
        EXPECT_EQ(page.m_sizeChoice, c.choice) << c.stored;
        EXPECT_EQ(page.m_cutSize, c.size);
    }

    // Values read one by one: a missing or unreadable one keeps the jobs' default, as the jobs
    // read it.
    ASSERT_TRUE(store.WriteKey(kCutKey, {{"CutPath", RegValue::Text("/p/")},
                                         {"FirstExt", RegValue::Number(1)},
                                         {"ExtZero", RegValue::Number(0)},
                                         {"ZltFile", RegValue::Number(0)},
                                         {"Message", RegValue::Number(1)},
                                         {"BatFile", RegValue{kRegDword, {0, 0, 0, 0, 0}}}}));
    SplitPageModel page(store);
    const SplitOptions read = ReadSplitOptions(store);
    EXPECT_EQ(page.m_cutPath, "/p/");
    EXPECT_EQ(page.m_firstExt, 1);
    EXPECT_EQ(page.m_extZero, 0);
    EXPECT_EQ(page.m_zltFile, 0);
    EXPECT_EQ(page.m_message, 1);
    // All five stored bytes are 0, so a reader that took the first four would give 0. The 1 here
    // can only be the default.
    EXPECT_EQ(page.m_batFile, 1);
    EXPECT_EQ(page.m_batFile, read.batFile);
    // CutSize is still 655360 from the last case of the loop, because WriteKey leaves alone the
    // values it is not given.
    EXPECT_EQ(page.m_cutSize, read.cutSize);
}

// A chosen preset decides the size whatever m_cutSize holds. A size of 0 is never stored: 1457664
// takes its place, and the user sees two boxes, the error and then the notice of the replacement.
TEST_F(PageModelTest, SplitPageStoresByItsRules) {
    struct Case {
        const char* what;
        std::optional<std::int32_t> stored;  // CutSize before the page opens
        std::function<void(SplitPageModel&)> edit;
        std::int32_t written;
        // The choice shown by a page opened afterwards. Store writes no choice, so it is worked
        // out again from the size: a given size of 1457664 comes back as preset 2.
        std::int32_t nextChoice;
        bool zeroBoxes;
    } cases[] = {
        {"missing, OK at once", std::nullopt, [](SplitPageModel&) {}, 1457664, 2, false},
        {"500 kept", 500, [](SplitPageModel&) {}, 500, 4, false},
        {"0 replaced", 0, [](SplitPageModel&) {}, 1457664, 2, true},
        {"preset wins over typed size", std::nullopt,
         [](SplitPageModel& p) {
             // Preset 1 is 1250304 bytes, so the 999 below is dropped.
             p.m_sizeChoice = 1;
             p.m_cutSize = 999;
         },
         1250304, 1, false},
        {"preset clicked, then size given", std::nullopt,
         [](SplitPageModel& p) {
             p.m_sizeChoice = 2;
             p.ChoosePreset(2);
             p.m_sizeChoice = kSizeGivenChoice;
         },
         1457664, 2, false},
        {"size given emptied to 0", 228278272,
         [](SplitPageModel& p) {
             // The stored 228278272 opens as preset 3, and a preset would override the 0. The
             // choice has to move to the given size before the 0 counts.
             p.m_sizeChoice = kSizeGivenChoice;
             p.m_cutSize = 0;
         },
         1457664, 2, true},
    };
    for (const Case& c : cases) {
        // A folder of its own for each case, so that a case without a stored size really meets a
        // missing file and not the size left by the case before it.
        TempDir fresh;
        OptionStore at(fresh / "Zelto.reg");
        if (c.stored) {
            ASSERT_TRUE(at.WriteKey(kCutKey, {{"CutSize", RegValue::Number(*c.stored)}}));
        }
        SplitPageModel page(at);
        c.edit(page);
        ScriptedHost host;
        EXPECT_TRUE(page.Store(host)) << c.what;
        const std::vector<std::string> zeroBoxes = {kZeroSizeError, kZeroSizeReplaced};
        EXPECT_EQ(host.BoxTexts(), c.zeroBoxes ? zeroBoxes : std::vector<std::string>{}) << c.what;
        for (const auto& box : host.boxes) {
            EXPECT_EQ(box.buttons, Buttons::Ok);
        }
        EXPECT_EQ(at.ReadKey(kCutKey)->ReadNumber("CutSize"), c.written) << c.what;
        EXPECT_EQ(SplitPageModel(at).m_sizeChoice, c.nextChoice) << c.what;
    }
}

TEST_F(PageModelTest, SplitPageWritesTheWholeKeyInOrder) {
    SplitPageModel page(store);
    page.m_cutPath = " /tmp/out ";
    ScriptedHost host;
    ASSERT_TRUE(page.Store(host));
    // Store also puts the tidied path back into the page, so the field shows what was saved.
    EXPECT_EQ(page.m_cutPath, "/tmp/out/");
    // Values compares as a vector, so the order counts as well as the content. A new key takes the
    // page's own writing order.
    const Values expected = {
        {"CutSize", RegValue::Number(1457664)},   {"FirstExt", RegValue::Number(0)},
        {"BatFile", RegValue::Number(1)},         {"ZltFile", RegValue::Number(1)},
        {"ExtZero", RegValue::Number(1)},         {"Message", RegValue::Number(0)},
        {"CutPath", RegValue::Text("/tmp/out/")}, {"SumFile", RegValue::Number(1)},
        {"ShFile", RegValue::Number(1)},          {"Recovery", RegValue::Number(0)},
        {"CutParts", RegValue::Number(0)},
    };
    EXPECT_EQ(store.ReadKey(kCutKey)->Values(), expected);
    // Saving one page must not create the other page's key.
    EXPECT_FALSE(store.ReadKey(kPasteKey));
}

TEST_F(PageModelTest, RestorePage) {
    RestorePageModel empty(store);
    EXPECT_EQ(empty.m_pastePath, "");
    EXPECT_EQ(empty.m_message, 0);
    EXPECT_EQ(empty.m_version, "Ver 1.4");

    // Only Message is stored, so PastePath and RemovePieces are new to the key when the page is
    // saved.
    ASSERT_TRUE(store.WriteKey(kPasteKey, {{"Message", RegValue::Number(1)}}));
    RestorePageModel page(store);
    EXPECT_EQ(page.m_message, 1);
    page.m_message = 0;
    page.m_pastePath = "/tmp/out \t";
    ASSERT_TRUE(page.Store());
    EXPECT_EQ(page.m_pastePath, "/tmp/out/");
    // Message was there first and keeps its place; PastePath follows it.
    EXPECT_EQ(store.ReadKey(kPasteKey)->Values(),
              (Values{{"Message", RegValue::Number(0)},
                      {"PastePath", RegValue::Text("/tmp/out/")},
                      {"RemovePieces", RegValue::Number(0)}}));

    // In a store without the key, PastePath comes first; above, the Message already in the file
    // kept the first place. An empty folder is written as an empty text and not left out.
    TempDir fresh;
    OptionStore at(fresh / "Zelto.reg");
    ASSERT_TRUE(RestorePageModel(at).Store());
    EXPECT_EQ(at.ReadKey(kPasteKey)->Values(), (Values{{"PastePath", RegValue::Text("")},
                                                       {"Message", RegValue::Number(0)},
                                                       {"RemovePieces", RegValue::Number(0)}}));
    EXPECT_FALSE(at.ReadKey(kCutKey));

    // The removal box is off until checked, and then stored.
    RestorePageModel removing(at);
    EXPECT_EQ(removing.m_removePieces, 0);
    removing.m_removePieces = 1;
    ASSERT_TRUE(removing.Store());
    EXPECT_EQ(ReadRestoreOptions(at).removePieces, 1);
    EXPECT_EQ(RestorePageModel(at).m_removePieces, 1);
}

// "分割数" stores its count as CutParts beside the size, which keeps its value, so the presets
// and the size box work as before; any other choice stores CutParts 0.
TEST_F(PageModelTest, SplitPageCountOfPiecesStandsBesideTheSize) {
    ASSERT_TRUE(store.WriteKey(
        kCutKey, {{"CutSize", RegValue::Number(500)}, {"CutParts", RegValue::Number(7)}}));
    SplitPageModel page(store);
    // A count above 0 takes precedence over the size: 500 alone would have opened as choice 4.
    EXPECT_EQ(page.m_sizeChoice, kPartsChoice);
    EXPECT_EQ(page.m_cutParts, 7);
    EXPECT_EQ(page.m_cutSize, 500);
    ScriptedHost host;

    page.m_sizeChoice = 1;  // 1.25MByte
    ASSERT_TRUE(page.Store(host));
    EXPECT_EQ(ReadSplitOptions(store).cutParts, 0);
    EXPECT_EQ(ReadSplitOptions(store).cutSize, 1250304);

    // A new page reads the 1250304 just saved. Storing a count then leaves that size in place
    // beside it.
    SplitPageModel again(store);
    again.m_sizeChoice = kPartsChoice;
    again.m_cutParts = 3;
    ASSERT_TRUE(again.Store(host));
    EXPECT_EQ(ReadSplitOptions(store).cutParts, 3);
    EXPECT_EQ(ReadSplitOptions(store).cutSize, 1250304);
    EXPECT_EQ(SplitPageModel(store).m_sizeChoice, kPartsChoice);

    // A size box never used keeps a size to split by, without the zero-size boxes.
    TempDir fresh;
    OptionStore at(fresh / "Zelto.reg");
    SplitPageModel first(at);
    // m_cutParts is left as the page set it, and the 2 read back below is its starting value.
    first.m_sizeChoice = kPartsChoice;
    ASSERT_TRUE(first.Store(host));
    EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(ReadSplitOptions(at).cutParts, 2);
    EXPECT_EQ(ReadSplitOptions(at).cutSize, 1457664);

    // The page still has kPartsChoice selected, so the count is what matters here; 0 lies just
    // under the allowed range.
    first.m_cutParts = 0;
    // Ends the test when there is no failure to report, since the next line dereferences the
    // result.
    ASSERT_TRUE(first.Check());
    EXPECT_EQ(first.Check()->message, "1 から 2147483647 までの整数を入力してください。");
}

// The sheet may stay open while another program saves: a value the user left as it was keeps
// the other program's newer value; a value the user changed, or that nobody else touched, is
// stored as the page holds it.
TEST_F(PageModelTest, PagesKeepWhatOthersStoredInTheValuesLeftAlone) {
    ASSERT_TRUE(store.WriteKey(
        kCutKey, {{"CutSize", RegValue::Number(500)}, {"BatFile", RegValue::Number(1)}}));
    ASSERT_TRUE(store.WriteKey(kPasteKey, {{"Message", RegValue::Number(0)}}));
    // Both pages read the store here, before the writes below. Store can tell a value the user
    // left alone only by comparing it with what was read at this point.
    SplitPageModel split(store);
    RestorePageModel restore(store);

    // Plays the other program. CutSize is not among these values, so it stays at 500 and shows the
    // case that nobody touched.
    ASSERT_TRUE(store.WriteKey(kCutKey, {{"BatFile", RegValue::Number(0)},
                                         {"FirstExt", RegValue::Number(1)},
                                         {"CutPath", RegValue::Text("/other/")}}));
    ASSERT_TRUE(store.WriteKey(
        kPasteKey, {{"Message", RegValue::Number(1)}, {"PastePath", RegValue::Text("/other/")}}));
    split.m_cutPath = "/p/";  // changed here too: this page's value wins
    split.m_message = 1;      // changed here only
    // PastePath is changed on both sides like CutPath, and it is tidied on its way to the store.
    restore.m_pastePath = " /mine ";
    ScriptedHost host;
    ASSERT_TRUE(split.Store(host));
    ASSERT_TRUE(restore.Store());

    const std::optional<OptionKey> cut = store.ReadKey(kCutKey);
    EXPECT_EQ(cut->ReadNumber("CutSize"), 500);
    EXPECT_EQ(cut->ReadNumber("BatFile"), 0);   // the other program's
    EXPECT_EQ(cut->ReadNumber("FirstExt"), 1);  // likewise
    EXPECT_EQ(cut->ReadText("CutPath"), "/p/");
    EXPECT_EQ(cut->ReadNumber("Message"), 1);
    EXPECT_EQ(cut->ReadNumber("ZltFile"), 1);  // every value of the page is stored
    const std::optional<OptionKey> paste = store.ReadKey(kPasteKey);
    EXPECT_EQ(paste->ReadNumber("Message"), 1);  // the other program's
    EXPECT_EQ(paste->ReadText("PastePath"), "/mine/");
}

// Seven sheets, each opened before any of them stores and each changing one value of the Cut
// key, in seven processes: every change lands, round after round. The first sheet's save is
// held just before its new file takes the store's place, so the six others must wait for it.
TEST_F(PageModelTest, ConcurrentPageSavesAllLand) {
    using Edit = void (*)(SplitPageModel&, std::int32_t);
    // Each edit depends on the round, so a lost change shows up as an older value. The flags are r
    // % 2 and flip every round: round 1 sets some of them to the 1 they have by default, which
    // proves little, but round 2 needs all five to become 0.
    const Edit edits[] = {
        [](SplitPageModel& p, std::int32_t r) { p.m_cutPath = "/r" + std::to_string(r) + "/"; },
        [](SplitPageModel& p, std::int32_t r) {
            // Needed for the size to count, as a store without a size opens on a preset. The sizes
            // 1001 to 1004 match no preset.
            p.m_sizeChoice = kSizeGivenChoice;
            p.m_cutSize = 1000 + r;
        },
        [](SplitPageModel& p, std::int32_t r) { p.m_firstExt = r % 2; },
        [](SplitPageModel& p, std::int32_t r) { p.m_extZero = r % 2; },
        [](SplitPageModel& p, std::int32_t r) { p.m_batFile = r % 2; },
        [](SplitPageModel& p, std::int32_t r) { p.m_zltFile = r % 2; },
        [](SplitPageModel& p, std::int32_t r) { p.m_message = r % 2; },
    };
    // The held child runs this from start to end: it opens its page while the other six wait, so
    // its page too is read before any save of the round.
    auto save = [&](Edit edit, std::int32_t round) {
        SplitPageModel page(store);
        edit(page, round);
        ScriptedHost host;
        return page.Store(host) ? 0 : 1;
    };
    for (std::int32_t round = 1; round <= 4; ++round) {
        // Children send one byte each through ready once their page is open; the parent lets them
        // go on with one byte each through go.
        int ready[2];
        int go[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> children;
        // Starts at 1 because edits[0] belongs to the held save.
        for (std::size_t k = 1; k < std::size(edits); ++k) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Must come before the byte to ready. Opened later, the page could already contain
                // another sheet's save, and the test would no longer cover stale pages.
                SplitPageModel page(store);
                char byte = 0;
                // Blocks until the parent writes to go, which happens only once the held save has
                // stopped at its rename.
                bool ok = ::write(ready[1], "r", 1) == 1 && ::read(go[0], &byte, 1) == 1;
                edits[k](page, round);
                ScriptedHost host;
                ::_exit(ok && page.Store(host) ? 0 : 1);
            }
            children.push_back(child);
        }
        char byte = 0;
        for (std::size_t i = 0; i < children.size(); ++i) {
            ASSERT_EQ(::read(ready[0], &byte, 1), 1);  // every page has read the store
        }
        testing::TracedChild held([&] { return save(edits[0], round); });
        // The C library may carry out a rename through any of these system calls, depending on the
        // platform.
        ASSERT_TRUE(held.RunToCall({SYS_rename, SYS_renameat, SYS_renameat2}));
        // One byte for each child, since each takes exactly one.
        ASSERT_EQ(::write(go[1], std::string(children.size(), 'g').data(), children.size()),
                  static_cast<ssize_t>(children.size()));
        for (pid_t child : children) {
            // Checked while the first save is still held. After Finish, a save that had waited
            // would look the same as one that never did.
            EXPECT_TRUE(testing::WaitUntilAsleepIn(child, SYS_flock)) << "a save did not wait";
        }
        // Lets the held save complete its rename and exit; the waiting saves can then go on one
        // after another.
        EXPECT_EQ(held.Finish(), 0);
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        for (int fd : {ready[0], ready[1], go[0], go[1]}) {
            ::close(fd);
        }
        // Opened after all seven processes have ended, so it shows the merged result of the round.
        const SplitPageModel after(store);
        EXPECT_EQ(after.m_cutPath, "/r" + std::to_string(round) + "/") << round;
        EXPECT_EQ(after.m_cutSize, 1000 + round) << round;
        for (std::int32_t value : {after.m_firstExt, after.m_extZero, after.m_batFile,
                                   after.m_zltFile, after.m_message}) {
            EXPECT_EQ(value, round % 2) << round;
        }
    }
}

TEST_F(PageModelTest, PageChecksCoverValuesReadFromTheStore) {
    // Every four bytes stored are a size of 0 to 4294967295: dword:ffffffff is fat32's.
    ASSERT_TRUE(store.WriteKey(kCutKey, {{"CutSize", RegValue::Number(-1)}}));
    EXPECT_EQ(SplitPageModel(store).Check(), std::nullopt);
    // The size is replaced by a valid one, which leaves the folder as the only thing to refuse:
    // 1025 ASCII characters are one byte over the limit. Nothing was edited, so Check judges
    // values as they were read.
    ASSERT_TRUE(store.WriteKey(kCutKey, {{"CutSize", RegValue::Number(5)},
                                         {"CutPath", RegValue::Text(std::string(1025, 'a'))}}));
    EXPECT_EQ(SplitPageModel(store).Check()->message, kFolderTooLong);
    ASSERT_TRUE(store.WriteKey(kPasteKey, {{"PastePath", RegValue::Text(std::string(1025, 'a'))}}));
    EXPECT_EQ(RestorePageModel(store).Check()->message, kFolderTooLong);
}

}  // namespace
}  // namespace zelto
