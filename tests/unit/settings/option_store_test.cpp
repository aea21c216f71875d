#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "app/job_driver.h"
#include "scripted_host.h"
#include "settings/option_store.h"
#include "temp_dir.h"
#include "traced_child.h"

namespace zelto {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Ends with its own line break, so a test can append value lines straight after it.
constexpr const char* kCutSection = "[HKEY_CURRENT_USER\\Software\\Pelu\\Zelto\\Option\\Cut]\n";

// The store sits one level below the temporary folder, in a folder that is not made here, so a
// test can start with neither the file nor its folder in place.
class OptionStoreTest : public ::testing::Test {
  protected:
    std::string StorePath() const { return dir / "Pelu/Zelto.reg"; }
    OptionStore Store() const { return OptionStore(StorePath()); }
    // The result of mkdir is ignored because a test may call this several times, and from the
    // second call on the folder exists.
    void WriteStore(const std::string& bytes) {
        ::mkdir((dir / "Pelu").c_str(), 0700);
        WriteFileBytes(StorePath(), bytes);
    }
    // Goes through a new OptionStore on each call, so it shows what the file holds now and is
    // empty when the key is missing.
    std::optional<OptionKey> Cut() const { return Store().ReadKey(kCutKey); }

    TempDir dir;
};

TEST_F(OptionStoreTest, NoFileGivesTheDriversDefaults) {
    EXPECT_FALSE(Cut());
    const SplitOptions split = ReadSplitOptions(Store());
    EXPECT_EQ(split.cutPath, "");
    EXPECT_EQ(split.cutSize, 1457664);
    EXPECT_EQ(split.firstExt, 0);
    // ExtZero, BatFile and ZltFile default to 1 for a split, while the settings page shows 0 for
    // them when nothing is stored. The two sets of starting values are separate.
    EXPECT_EQ(split.extZero, 1);
    EXPECT_EQ(split.message, 0);
    EXPECT_EQ(split.batFile, 1);
    EXPECT_EQ(split.zltFile, 1);
    EXPECT_EQ(ReadRestoreOptions(Store()).pastePath, "");
}

TEST_F(OptionStoreTest, StoredNumbersReachTheSplit) {
    WriteStore(std::string("REGEDIT4\r\n\r\n") + kCutSection +
               "\"CutSize\"=dword:000003e8\r\n\"ExtZero\"=dword:00000000\r\n"
               "\"BatFile\"=dword:00000000\r\n\"ZltFile\"=dword:00000000\r\n"
               // Five bytes are no number: the default 0 stands, not the 1 of the first four.
               "\"FirstExt\"=hex(4):01,00,00,00,00\r\n");
    // dword digits are hexadecimal with the highest first, so 000003e8 is 1000.
    const SplitOptions options = ReadSplitOptions(Store());
    EXPECT_EQ(options.cutSize, 1000);
    EXPECT_EQ(options.extZero, 0);
    EXPECT_EQ(options.firstExt, 0);

    WriteFileBytes(dir / "DATA.BIN", testing::PatternBytes(2500));
    testing::ScriptedHost host;
    EXPECT_EQ(ExecuteSplit(host, dir / "DATA.BIN", options), 0);
    // 2500 bytes cut at 1000 give pieces of 1000, 1000 and 500, so the last one is DATA.002.
    EXPECT_EQ(ReadFileBytes(dir / "DATA.000").size(), 1000u);
    EXPECT_EQ(ReadFileBytes(dir / "DATA.002").size(), 500u);
}

// How each data form reads; a line that cannot be read counts as missing.
TEST_F(OptionStoreTest, ValueForms) {
    WriteStore(std::string("REGEDIT4\n\n") + kCutSection +
               "\"Five\"=hex(4):01,02,03,04,05\n"
               "\"Raw4\"=hex(4):e8,03,00,00\n"
               "\"Bin\"=hex:41,42,00\n"
               "\"Tail\"=hex(1):2f,61,00,2f,62,00\n"
               "\"NoZero\"=hex(1):2f,61\n"
               "\"Quoted\"=\"a \\\"b\\\" \\\\c\"\n"
               "\"Wrapped\"=hex(1):2f,61,\\\n  62,00\n"
               "\"BadEscape\"=\"C:\\temp\"\n"
               "\"ShortDword\"=dword:0016\n"
               "\"Deleted\"=-\n"
               "\"HalfByte\"=hex:41,4\n"
               "\"Junk\"=dword:00000001 trailing\n"
               "this line means nothing\n"
               "\"UPPER\"=dword:00000007\n"
               // Other tools write the type or the hex digits in upper case.
               "\"TypeUpper\"=DWORD:000003e8\n"
               "\"DigitsUpper\"=dword:000003E8\n"
               "\"BytesUpper\"=HEX(4):E8,03,00,00\n"
               "\"TextUpper\"=hex(1):2F,41,00\n");
    const std::optional<OptionKey> key = Cut();
    ASSERT_TRUE(key);
    // A number needs exactly four bytes; a fifth makes the whole value unreadable as a number
    // instead of being dropped.
    EXPECT_EQ(key->ReadNumber("Five"), std::nullopt);
    // hex(4) lists the bytes lowest first: e8,03,00,00 is 0x000003e8, which is 1000.
    EXPECT_EQ(key->ReadNumber("Raw4"), 1000);
    // Text can be read from binary data too. It ends at the first zero byte, so Tail loses its
    // "/b", or at the end of the data when there is no zero, as in NoZero.
    EXPECT_EQ(key->ReadText("Bin"), "AB");
    EXPECT_EQ(key->ReadText("Tail"), "/a");
    EXPECT_EQ(key->ReadText("NoZero"), "/a");
    EXPECT_EQ(key->ReadText("Quoted"), "a \"b\" \\c");
    // A backslash at the end of a line continues the list on the next one, whose indent is
    // skipped: 2f,61 and 62,00 join to "/ab".
    EXPECT_EQ(key->ReadText("Wrapped"), "/ab");
    // The file spells this name "UPPER": lookup ignores case.
    EXPECT_EQ(key->ReadNumber("upper"), 7);
    EXPECT_EQ(key->ReadNumber("TypeUpper"), 1000);
    EXPECT_EQ(key->ReadNumber("DigitsUpper"), 1000);
    EXPECT_EQ(key->ReadNumber("BytesUpper"), 1000);
    EXPECT_EQ(key->ReadText("TextUpper"), "/A");
    // In order: a backslash before a letter that is no escape, four dword digits where eight are
    // needed, a deletion mark in place of data, a last byte of one digit, and text after a
    // complete number.
    for (const char* missing : {"BadEscape", "ShortDword", "Deleted", "HalfByte", "Junk"}) {
        EXPECT_FALSE(key->Find(missing)) << missing;
    }
}

TEST_F(OptionStoreTest, FileCutOffMidLineReadsWhatItCan) {
    const std::string whole =
        std::string("REGEDIT4\n\n") + kCutSection + "\"FirstExt\"=dword:00000001\n";
    // The file stops inside the digits, inside the name, inside a quoted text, after a
    // continuation mark, in the middle of a byte, and after a comma.
    for (const char* tail :
         {"\"CutSize\"=dword:0016", "\"CutSi", "\"CutSize\"=\"/tm", "\"CutSize\"=hex(1):2f,\\",
          "\"CutSize\"=hex(1):2f,\\\n  6", "\"CutSize\"=hex(1):2f,"}) {
        WriteStore(whole + tail);
        const std::optional<OptionKey> key = Cut();
        ASSERT_TRUE(key);
        EXPECT_EQ(key->ReadNumber("FirstExt"), 1) << tail;
        // A value cut short counts as missing, not as the part that survived: dword:0016 must not
        // read as 22. The complete line before it stays readable.
        EXPECT_FALSE(key->Find("CutSize")) << tail;
    }
}

TEST_F(OptionStoreTest, WritesTheExportFormatForUserAlone) {
    // Neither the file nor its folder exists yet, so this save has to make both, and the modes
    // checked below are the ones it chose.
    ASSERT_TRUE(Store().WriteKey(kCutKey, {{"CutSize", RegValue::Number(1457664)},
                                           {"CutPath", RegValue::Text("/home/me/\"x\"\\")}}));
    // 1457664 is 0x00163e00. In quoted text each quote and backslash gets a backslash before it,
    // and a blank line closes the section.
    EXPECT_EQ(ReadFileBytes(StorePath()),
              std::string("REGEDIT4\n\n") + kCutSection +
                  "\"CutSize\"=dword:00163e00\n\"CutPath\"=\"/home/me/\\\"x\\\"\\\\\"\n\n");
    struct stat status {};
    ASSERT_EQ(::stat(StorePath().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir / "Pelu").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

// Every value goes out in a form that reads back as the same type and bytes.
TEST_F(OptionStoreTest, ValuesRoundTrip) {
    // The awkward cases are those a plain dword or quoted line cannot carry: a line break inside
    // the text, a zero in the middle, text with no closing zero, a number type with five bytes,
    // and a type with no data. NoZero has to come back as two bytes, without gaining a zero.
    const std::vector<std::pair<std::string, RegValue>> values = {
        {"Negative", RegValue::Number(-5)},
        {"Text", RegValue::Text("/tmp/日本語/")},
        {"Empty", RegValue::Text("")},
        {"LineBreak", RegValue::Text("a\nb")},
        {"ZeroInside", RegValue{kRegSz, {'a', 0, 'b', 0}}},
        {"NoZero", RegValue{kRegSz, {'a', 'b'}}},
        {"Binary", RegValue{3, {0, 1, 0xff}}},
        {"FiveBytes", RegValue{kRegDword, {1, 2, 3, 4, 5}}},
        {"BigType", RegValue{0x12345678, {}}},
    };
    ASSERT_TRUE(Store().WriteKey(kPasteKey, values));
    const std::optional<OptionKey> key = Store().ReadKey(kPasteKey);
    ASSERT_TRUE(key);
    for (const auto& [name, value] : values) {
        const RegValue* read = key->Find(name);
        ASSERT_TRUE(read) << name;
        EXPECT_EQ(*read, value) << name;
    }
}

TEST_F(OptionStoreTest, WritingKeepsEverythingElse) {
    WriteStore(
        "REGEDIT4\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"CutSize\"=dword:00000009\r\n\r\n"
        "[hkey_current_user\\software\\pelu\\zelto\\option\\cut]\r\n"
        "\"Keep\"=hex(7):41,00,\\\r\n  00\r\n"
        "; a comment\r\n"
        "\"cutsize\"=dword:00000001\r\n"
        "garbage\r\n"
        "\"CUTSIZE\"=dword:00000002\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Pelu\\Zelto\\Option\\Paste]\r\n"
        "\"PastePath\"=\"/p/\"\r\n");
    // The section is found although its name is in lower case, and the same value name under Other
    // is left alone.
    ASSERT_TRUE(Store().WriteKey(
        kCutKey, {{"CutSize", RegValue::Number(3)}, {"FirstExt", RegValue::Number(1)}}));
    // The first line that matches the name, whatever its case, is replaced where it stands, and
    // the later duplicate goes. The new FirstExt follows the section's last line, ahead of the
    // blank one. The comment, the garbage and the wrapped list stay byte for byte, and new lines
    // take the file's CRLF ending.
    EXPECT_EQ(ReadFileBytes(StorePath()),
              "REGEDIT4\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"CutSize\"=dword:00000009\r\n\r\n"
              "[hkey_current_user\\software\\pelu\\zelto\\option\\cut]\r\n"
              "\"Keep\"=hex(7):41,00,\\\r\n  00\r\n"
              "; a comment\r\n"
              "\"CutSize\"=dword:00000003\r\n"
              "garbage\r\n"
              "\"FirstExt\"=dword:00000001\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Pelu\\Zelto\\Option\\Paste]\r\n"
              "\"PastePath\"=\"/p/\"\r\n");
}

// A file that ends inside a continued hex list must not swallow what is written after it.
TEST_F(OptionStoreTest, ValuesWrittenAfterAListCutShortReadBack) {
    for (const char* tail : {"\"W\"=hex(1):2f,\\", "\"W\"=hex:\\\\"}) {
        // With the Cut key the new value line comes right after the broken list; with the Paste
        // key a new section header does. Either would be read as more of the list if its
        // continuation mark still applied.
        for (const char* key : {kCutKey, kPasteKey}) {
            WriteStore(std::string("REGEDIT4\n\n") + kCutSection + tail);
            ASSERT_TRUE(Store().WriteKey(key, {{"CutSize", RegValue::Number(5)}}));
            EXPECT_EQ(Store().ReadKey(key)->ReadNumber("CutSize"), 5) << tail;
            EXPECT_FALSE(Cut()->Find("W")) << tail;
        }
    }
}

TEST_F(OptionStoreTest, MissingSectionAndHeaderAreAdded) {
    // This store lacks the REGEDIT4 line and the line break after its last value. The save has to
    // supply both, or the new section header would run on from the value.
    WriteStore("[HKEY_CURRENT_USER\\Software\\Pelu\\Zelto\\Option\\Cut]\n\"A\"=dword:00000001");
    ASSERT_TRUE(Store().WriteKey(kPasteKey, {{"Message", RegValue::Number(1)}}));
    EXPECT_EQ(ReadFileBytes(StorePath()),
              std::string("REGEDIT4\n\n") + kCutSection +
                  "\"A\"=dword:00000001\n\n"
                  "[HKEY_CURRENT_USER\\Software\\Pelu\\Zelto\\Option\\Paste]\n"
                  "\"Message\"=dword:00000001\n\n");
}

TEST_F(OptionStoreTest, WriteFailuresAreReportedQuietly) {
    // The store's folder is a file: nothing can be made there.
    WriteFileBytes(dir / "Pelu", "x");
    EXPECT_FALSE(Store().WriteKey(kCutKey, {{"CutSize", RegValue::Number(1)}}));
    // An empty path names no file to write.
    EXPECT_FALSE(OptionStore("").WriteKey(kCutKey, {{"CutSize", RegValue::Number(1)}}));
    // The folder is writable, so the refusal is due to the name: its line break would split the
    // value line in two.
    EXPECT_FALSE(OptionStore(dir / "s.reg").WriteKey(kCutKey, {{"A\nB", RegValue::Number(1)}}));
}

// Runs `check` in a child process and returns its verdict. A child of root first hands `folder`
// and everything in it to the unprivileged user nobody and becomes that user, so that file modes
// bind it as they bind any user: root reads and writes every file whatever its mode.
template <typename Check>
bool HoldsForAnUnprivilegedUser(const std::string& folder, Check check) {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0) {
        EXPECT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            // lchown changes a link itself, not the file it points to, which may lie outside the
            // folder.
            EXPECT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
        }
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return false;
    }
    // The child leaves through _exit in every branch, so it never returns into the test and runs
    // the rest of it a second time.
    if (child == 0) {
        // Groups are dropped before the user, since after setuid the process no longer has the
        // right to change them. Exit status 2 means the switch failed, 1 that the check did.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(2);
        }
        ::_exit(::geteuid() != 0 && check() ? 0 : 1);
    }
    int status = 0;
    // A signal can interrupt the wait; without the retry, status would still be 0 and read as
    // success.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not become nobody";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A store that exists but cannot be read must not be replaced by one holding only our key.
TEST_F(OptionStoreTest, UnreadableStoreIsNotReplaced) {
    ::mkdir((dir / "Pelu").c_str(), 0700);
    ASSERT_EQ(::mkdir(StorePath().c_str(), 0700), 0);  // read() fails on a folder
    EXPECT_FALSE(Store().WriteKey(kCutKey, {{"CutSize", RegValue::Number(1)}}));
    ::rmdir(StorePath().c_str());

    // A store its owner may write but not read; its folder is the owner's to write in.
    WriteStore(std::string("REGEDIT4\n\n") + kCutSection + "\"Keep\"=dword:00000001\n");
    ::chmod(StorePath().c_str(), 0200);
    // Replacing a file by rename needs write access to its folder, not to the file, so the mode
    // alone would not prevent the loss. WriteKey has to give up because its read failed.
    EXPECT_TRUE(HoldsForAnUnprivilegedUser(dir.Path(), [&] {
        const std::vector<std::pair<std::string, RegValue>> values = {
            {"CutSize", RegValue::Number(1)}};
        // A new store beside it can be written, so the refusal is the unreadable file's.
        return OptionStore(dir / "Pelu/New.reg").WriteKey(kCutKey, values) &&
               !Store().WriteKey(kCutKey, values);
    }));
    ::chmod(StorePath().c_str(), 0600);
    // Read after the mode is back at 0600, since an ordinary user running the tests could not open
    // the store before that.
    EXPECT_EQ(Cut()->ReadNumber("Keep"), 1);
    EXPECT_FALSE(Cut()->Find("CutSize"));
}

TEST(OptionStorePathTest, FollowsTheConfigHome) {
    struct Case {
        const char* config;
        const char* home;
        const char* path;
    } cases[] = {
        {"/cfg", "/home/me", "/cfg/Pelu/Zelto.reg"},
        {nullptr, "/home/me", "/home/me/.config/Pelu/Zelto.reg"},
        {"", "/home/me", "/home/me/.config/Pelu/Zelto.reg"},
        {"relative", "/home/me", "/home/me/.config/Pelu/Zelto.reg"},
        // A HOME that is no absolute path would put the store in whatever folder the program
        // was started from: the user's home folder is asked of the system, as for none.
        {nullptr, "relative", "@passwd"},
        {nullptr, "", "@passwd"},
        {"relative", "./home", "@passwd"},
    };
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_TRUE(user && user->pw_dir[0] == '/');
    const std::string fromPasswd = std::string(user->pw_dir) + "/.config/Pelu/Zelto.reg";
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string config = savedConfig ? savedConfig : "";
    const std::string home = savedHome ? savedHome : "";
    for (const Case& c : cases) {
        c.config ? ::setenv("XDG_CONFIG_HOME", c.config, 1) : ::unsetenv("XDG_CONFIG_HOME");
        ::setenv("HOME", c.home, 1);
        const std::string path = std::string_view(c.path) == "@passwd" ? fromPasswd : c.path;
        EXPECT_EQ(OptionStore::DefaultPath(), path)
            << (c.config ? c.config : "(unset)") << ", HOME " << c.home;
    }
    savedConfig ? ::setenv("XDG_CONFIG_HOME", config.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

// Programs saving at once: one save is held after it has read the store and written its new
// file, just before that file takes the store's place; two more saves, one of the same key and
// one of another, must wait for it and keep its value and each other's.
TEST_F(OptionStoreTest, ConcurrentWritersLoseNothing) {
    ASSERT_TRUE(Store().WriteKey(kCutKey, {{"Old", RegValue::Number(1)}}));
    testing::TracedChild held([&] {
        return Store().WriteKey(kCutKey, {{"A", RegValue::Number(1)}}) ? 0 : 1;
    });
    // The C library may carry out a rename through any of these three system calls, so the child
    // is stopped at whichever comes first.
    ASSERT_TRUE(held.RunToCall({SYS_rename, SYS_renameat, SYS_renameat2}));

    std::vector<pid_t> others;
    for (const auto& [key, name] : {std::pair{kCutKey, "B"}, std::pair{kPasteKey, "C"}}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::_exit(Store().WriteKey(key, {{name, RegValue::Number(2)}}) ? 0 : 1);
        }
        others.push_back(child);
    }
    // Seeing each child asleep in flock shows that it is really waiting, not just slow to start.
    // This has to come before the held save is released.
    for (pid_t child : others) {
        EXPECT_TRUE(testing::WaitUntilAsleepIn(child, SYS_flock)) << "a save did not wait";
    }
    EXPECT_EQ(held.Finish(), 0);
    for (pid_t child : others) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // A save that had read the store before waiting would write back its old view and lose A, B or
    // Old.
    const std::optional<OptionKey> cut = Cut();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->ReadNumber("Old"), 1);
    EXPECT_EQ(cut->ReadNumber("A"), 1);
    EXPECT_EQ(cut->ReadNumber("B"), 2);
    EXPECT_EQ(Store().ReadKey(kPasteKey)->ReadNumber("C"), 2);
    // The lock file stays after the saves, but no temporary file does.
    EXPECT_EQ(testing::ListDir(dir / "Pelu"),
              (std::vector<std::string>{"Zelto.reg", "Zelto.reg.lock"}));
}

}  // namespace
}  // namespace zelto
