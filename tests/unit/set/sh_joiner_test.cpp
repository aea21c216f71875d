// The sh joiner, run for real: scripts for real sets of pieces, under dash, busybox sh, bash
// in POSIX mode, posh, mksh, yash in POSIX mode and zsh as sh, with hostile names, damaged sets,
// stripped-down PATHs and signals.
#include "set/sh_joiner.h"
#include "text/language.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace zelto {
namespace {

namespace fs = std::filesystem;
using testing::FileExists;
using testing::ListDir;
using testing::PatternBytes;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;
using Strings = std::vector<std::string>;

// The first executable of that name on the test's own PATH, or "" when there is none.
std::string FindTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t pos = 0; pos <= dirs.size();) {
        std::size_t end = dirs.find(':', pos);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        std::string candidate = dirs.substr(pos, end - pos) + "/" + name;
        if (end > pos && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        pos = end + 1;
    }
    return "";
}

struct Shell {
    const char* name;
    Strings command;  // the shell and its options, before the script
    // posh and mksh run the printf on the PATH, one process for each line the script prints.
    bool printfBuiltIn = true;
};

const std::vector<Shell>& Shells() {
    static const std::vector<Shell> shells = {
        {"dash", {FindTool("dash")}},
        {"busybox sh", {FindTool("busybox"), "sh"}},
        {"bash --posix", {FindTool("bash"), "--posix"}},
        {"posh", {FindTool("posh")}, false},
        {"mksh", {FindTool("mksh")}, false},
        {"yash --posix", {FindTool("yash"), "--posix"}},
        {"zsh --emulate sh", {FindTool("zsh"), "--emulate", "sh"}},
    };
    return shells;
}

struct ShellRun {
    int status = -1;  // exit status, or -1 when the shell did not exit normally
    std::string out;
    std::string err;
};

struct ShellEnv {
    std::string path;    // PATH for the script; empty: the test's own
    std::string cdpath;  // CDPATH for the script; empty: unset
    // Locale variables to set (a null value unsets); the test's own LANGUAGE=ja otherwise.
    std::vector<std::pair<const char*, const char*>> locale = {};
};

// Runs `shell args...` with stdin from /dev/null. An alarm ends a shell that blocks, and
// whatever it left running is killed with its process group.
ShellRun RunShell(const Shell& shell, const Strings& args, const std::string& cwd,
                  const std::string& scratch, const ShellEnv& options = {"", ""}) {
    Strings argvStrings = shell.command;
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argvStrings) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const std::string outPath = scratch + "out", errPath = scratch + "err";

    pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        int in = ::open("/dev/null", O_RDONLY);
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
            ::dup2(err, 2) < 0 || ::chdir(cwd.c_str()) != 0) {
            ::_exit(127);
        }
        if (!options.path.empty()) {
            ::setenv("PATH", options.path.c_str(), 1);
        }
        if (options.cdpath.empty()) {
            ::unsetenv("CDPATH");
        } else {
            ::setenv("CDPATH", options.cdpath.c_str(), 1);
        }
        for (const auto& [name, value] : options.locale) {
            value ? ::setenv(name, value, 1) : ::unsetenv(name);
        }
        // GNU ls would show sizes in these units: the script must not let them in.
        ::setenv("BLOCK_SIZE", "human-readable", 1);
        ::setenv("LS_BLOCK_SIZE", "1K", 1);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGALRM}) {
            ::signal(sig, SIG_DFL);
        }
        ::alarm(20);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ShellRun run;
    int status = 0;
    while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::kill(-pid, SIGKILL);
    run.status = pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFileBytes(outPath);
    run.err = ReadFileBytes(errPath);
    ::unlink(outPath.c_str());
    ::unlink(errPath.c_str());
    return run;
}

std::string Sha256Hex(const std::string& bytes, const std::string& scratch) {
    const std::string file = scratch + "hash-input";
    WriteFileBytes(file, bytes);
    std::string command = "sha256sum < '" + file + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    char digest[65] = {};
    const bool read = pipe && std::fread(digest, 1, 64, pipe) == 64;
    if (pipe) {
        ::pclose(pipe);
    }
    ::unlink(file.c_str());
    return read ? std::string(digest, 64) : "";
}

// Names a careless or hostile user may give: each must be data to the script, never code.
const Strings& HostileNames() {
    static const Strings names = {
        "DATA.LZH",
        "my file  with blanks.bin",
        "it's \"quoted\".bin",
        "$(touch INJECTED) and `touch INJECTED`.bin",
        "a;b&c|d%e%%f.bin",
        "*?[ab]\\n\\.bin",
        "日本語のﾌｧｲﾙ 名.lzh",
        "-rf --help.bin",
        " !#~{a,b}<>=^ ${IFS} $0 $$ ",
    };
    return names;
}

// ".000", ".001"... as the split numbers its pieces.
std::string PieceSuffix(std::size_t i) {
    std::string suffix = std::to_string(i);
    while (suffix.size() < 3) {
        suffix = "0" + suffix;
    }
    return "." + suffix;
}

// A set of pieces in a folder of the scratch area, its joiner and the bytes it must rebuild.
class ShJoinerTest : public ::testing::Test {
  public:  // the fault table below works on the set through these
    // Writes pieces `output + ".000"`... of these sizes and the joiner `script` beside them.
    void MakeSet(const std::string& output, const std::vector<std::int64_t>& sizes,
                 bool withHash = true, const std::string& folder = "-set 'dir'") {
        setDir = dir / folder + "/";
        fs::create_directory(setDir);
        outputName = output;
        whole.clear();
        ShJoinerSet set{output, {}, std::nullopt};
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const std::string suffix = PieceSuffix(i);
            std::string bytes = PatternBytes(static_cast<std::size_t>(sizes[i]), 11 + i);
            WriteFileBytes(setDir + output + suffix, bytes);
            whole += bytes;
            set.pieces.push_back({output + suffix, sizes[i]});
        }
        if (withHash) {
            set.sha256Hex = Sha256Hex(whole, dir.Path());
            set.sumFileName = "JOIN.sha256";
        }
        script = setDir + "JOIN.sh";
        scriptText = ShJoinerScript(set);
        WriteFileBytes(script, scriptText);
    }

    std::string Piece(std::size_t i) const { return setDir + outputName + PieceSuffix(i); }
    std::string Output() const { return setDir + outputName; }

    // Runs the joiner from the folder above the set, by a relative path that starts with -.
    ShellRun Join(const Shell& shell, const ShellEnv& env = {"", ""}) {
        return RunShell(shell, {"--", fs::path(script).lexically_relative(dir.Path()).string()},
                        dir.Path(), dir.Path(), env);
    }

    // A PATH of links to just these tools, plus small scripts by name.
    std::string FakePath(const Strings& tools, const std::vector<Strings>& scripts = {}) {
        const std::string bin = dir / "bin/";
        fs::create_directory(bin);
        for (const std::string& tool : tools) {
            fs::create_symlink(FindTool(tool), bin + tool);
        }
        for (const Strings& nameAndText : scripts) {
            WriteFileBytes(bin + nameAndText[0], "#!" + FindTool("dash") + "\n" + nameAndText[1]);
            ::chmod((bin + nameAndText[0]).c_str(), 0755);
        }
        return bin;
    }

    TempDir dir;
    std::string setDir;
    std::string outputName;
    std::string whole;
    std::string script;
    std::string scriptText;
};

// The utilities the script calls. printf, echo and [ are built into dash, bash and busybox, but
// posh and mksh have no printf of their own, and yash in POSIX mode runs a built-in only when the
// utility is on the PATH too.
const Strings kJoinTools = {"dirname", "ls",    "cat",    "mv",   "rm",
                            "rmdir",   "mkdir", "printf", "echo", "["};

TEST_F(ShJoinerTest, RebuildsTheFileUnderEachShellForHostileNames) {
    for (const Shell& shell : Shells()) {
        for (const std::string& name : HostileNames()) {
            SCOPED_TRACE(std::string(shell.name) + " / " + name);
            MakeSet(name, {1000, 1000, 517});
            // An earlier file of the output's name is replaced, and the piece names' own
            // folder is used even when a folder of that name waits on CDPATH.
            WriteFileBytes(Output(), "old");
            const std::string decoy = dir / "decoy/";
            fs::create_directories(decoy + fs::path(setDir).parent_path().filename().string());
            ShellRun run = Join(shell, {"", decoy});
            EXPECT_EQ(run.status, 0) << run.out << run.err;
            EXPECT_EQ(ReadFileBytes(Output()), whole);
            EXPECT_NE(run.out.find("チェックサムが一致しました。"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find(name + "の復元に成功しました"), std::string::npos) << run.out;
            EXPECT_EQ(run.err, "");
            // Nothing else was made: no work folder left, nothing run from a name.
            Strings expected = {"JOIN.sh", name, name + ".000", name + ".001", name + ".002"};
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(ListDir(setDir), expected);
            EXPECT_FALSE(FileExists(dir / "INJECTED"));
            fs::remove_all(setDir);
            fs::remove_all(decoy);
        }
    }
}

// The script is the same bytes for every reader; it speaks the language of the locale it runs
// in, chosen as the programs choose theirs.
TEST_F(ShJoinerTest, SpeaksTheLanguageOfTheLocaleItRunsIn) {
    using Locale = std::vector<std::pair<const char*, const char*>>;
    const Locale none = {
        {"LANGUAGE", nullptr}, {"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr}, {"LANG", nullptr}};
    auto with = [&](Locale given) {
        Locale all = none;
        all.insert(all.end(), given.begin(), given.end());
        return all;
    };
    struct Case {
        const char* what;
        Locale locale;
        bool japanese;
    };
    const std::vector<Case> cases = {
        {"nothing set", none, false},
        {"LANG=ja_JP.UTF-8", with({{"LANG", "ja_JP.UTF-8"}}), true},
        {"LC_ALL=C over LANG=ja", with({{"LC_ALL", "C"}, {"LANG", "ja_JP.UTF-8"}}), false},
        {"LC_MESSAGES=ja over LANG=C", with({{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "C"}}), true},
        {"LANGUAGE=en:ja first", with({{"LANGUAGE", "en:ja"}, {"LANG", "ja_JP.UTF-8"}}), false},
        {"LANGUAGE empty", with({{"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}}), false},
        {"LANGUAGE=ja over LC_ALL=C", with({{"LANGUAGE", "ja"}, {"LC_ALL", "C"}}), true},
        // Its first entry decides, however many follow.
        {"LANGUAGE=ja:en:fr", with({{"LANGUAGE", "ja:en:fr"}, {"LANG", "C"}}), true},
        {"LANGUAGE=en_GB:ja:ja_JP", with({{"LANGUAGE", "en_GB:ja:ja_JP"}}), false},
    };
    const Shell& shell = Shells().front();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeSet("data.bin", {1000, 517});
        const std::string text = scriptText;
        ShellRun run = Join(shell, {"", "", c.locale});
        EXPECT_EQ(run.status, 0) << run.err;
        if (c.japanese) {
            EXPECT_NE(run.out.find("data.binの復元に成功しました"), std::string::npos) << run.out;
        } else {
            EXPECT_EQ(run.out,
                      "\n----- Zelto sh joiner -----\n\n data.bin.000 ..... joining\n"
                      " data.bin.001 ..... joining\nThe checksum matches.\n\n data.bin restored "
                      "successfully\n\n---------------- Done -----------------\n\n");
        }
        fs::remove(Output());
        fs::remove(Piece(1));
        run = Join(shell, {"", "", c.locale});
        EXPECT_EQ(run.status, 1);
        if (c.japanese) {
            EXPECT_NE(run.err.find("data.bin.001 がありません。"), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err,
                      "Error: data.bin.001 is missing.\n"
                      "Error: pieces are missing, unreadable or of the wrong size; nothing was "
                      "written.\n"
                      "Error: make sure every piece is there and readable, then run this again.\n"
                      "\n---------------- Error ----------------\n\n");
        }
        // A damaged piece: nothing is written, and the checksum file finds it.
        WriteFileBytes(Piece(1), PatternBytes(517, 3));
        run = Join(shell, {"", "", c.locale});
        EXPECT_EQ(run.status, 1);
        if (c.japanese) {
            EXPECT_NE(
                run.err.find("壊れた分割ファイルは sha256sum -c JOIN.sha256 で確かめられます。"),
                std::string::npos)
                << run.err;
        } else {
            EXPECT_EQ(run.err,
                      "Error: the checksum of data.bin does not match: a piece is damaged. "
                      "Nothing was written.\n"
                      "Error: to find the damaged piece, run sha256sum -c JOIN.sha256\n"
                      "\n---------------- Error ----------------\n\n");
        }
        EXPECT_FALSE(fs::exists(Output()));
        fs::remove_all(setDir);
        // Nothing of the writing program's language goes into the script.
        SetLanguage(c.japanese ? Language::English : Language::Japanese);
        MakeSet("data.bin", {1000, 517});
        SetLanguage(LanguageFromEnvironment());
        EXPECT_EQ(scriptText, text);
        fs::remove_all(setDir);
    }
}

// `sh -u` (unset variables are errors) with no locale variable at all: every shell failed with
// "LANGUAGE: parameter not set" before it joined anything.
TEST_F(ShJoinerTest, RunsWithUnsetVariablesAsErrors) {
    // Every variable the script reads for the language unset; LC_CTYPE, which it does not read,
    // lets yash read the script's UTF-8 text.
    const std::vector<std::pair<const char*, const char*>> none = {{"LANGUAGE", nullptr},
                                                                   {"LC_ALL", nullptr},
                                                                   {"LC_MESSAGES", nullptr},
                                                                   {"LANG", nullptr},
                                                                   {"LC_CTYPE", "C.UTF-8"}};
    for (const Shell& shell : Shells()) {
        SCOPED_TRACE(shell.name);
        Shell strict = shell;
        strict.command.push_back("-u");
        MakeSet("data.bin", {1000, 517});
        const ShellRun run = Join(strict, {"", "", none});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(ReadFileBytes(Output()) == whole);
        fs::remove_all(setDir);
    }
}

// A folder of the output's name made after the script looked (a stranger's mkdir in a sticky
// folder, here made by the mv itself just before it runs): mv moved the joined file into it and
// the script said it restored. The file is moved into the script's folder instead, which mv
// refuses over a folder: the script fails, and nothing goes into the stranger's folder.
TEST_F(ShJoinerTest, AFolderOfTheOutputsNameMadeAfterTheCheckGetsNothing) {
    for (const Shell& shell : Shells()) {
        SCOPED_TRACE(shell.name);
        MakeSet("data.bin", {1000, 517});
        Strings tools = kJoinTools;
        tools.erase(std::find(tools.begin(), tools.end(), "mv"));
        const std::string path =
            FakePath(tools, {{"mv", "mkdir -- ./data.bin\nexec " + FindTool("mv") + " \"$@\"\n"}});
        const ShellRun run = Join(shell, {path, ""});
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.err.find("data.bin を置けませんでした。"), std::string::npos) << run.err;
        EXPECT_TRUE(fs::is_directory(Output()));
        EXPECT_EQ(ListDir(Output()), Strings{});
        EXPECT_EQ(ListDir(setDir),
                  (Strings{"JOIN.sh", "data.bin", "data.bin.000", "data.bin.001"}));
        fs::remove_all(setDir);
        fs::remove_all(dir / "bin");
    }
}

TEST_F(ShJoinerTest, TheTextIsPlainPosixShWithNamesAsSingleQuotedLiterals) {
    MakeSet("it's.bin", {3, 0, 2}, true, "text");
    EXPECT_EQ(scriptText.rfind("#!/bin/sh\n", 0), 0u);
    EXPECT_EQ(scriptText.find('\r'), std::string::npos);
    EXPECT_EQ(scriptText.find("eval"), std::string::npos);
    EXPECT_NE(scriptText.find("output='it'\\''s.bin'\n"), std::string::npos);
    EXPECT_NE(scriptText.find(" './it'\\''s.bin.001' '0' "), std::string::npos);
    EXPECT_NE(scriptText.find("\njoin_pieces './it'\\''s.bin.000' './it'\\''s.bin.001' "
                              "'./it'\\''s.bin.002'\n"),
              std::string::npos);
    for (const Shell& shell : Shells()) {
        SCOPED_TRACE(shell.name);
        ShellRun run = RunShell(shell, {"-n", script}, dir.Path(), dir.Path());
        EXPECT_EQ(run.status, 0) << run.err;
    }
}

TEST_F(ShJoinerTest, ALargeSetTakesAFewProcessesAndEveryPieceIsStillChecked) {
    // 10000 pieces: ls lists NAME.1000 before NAME.101, the batches end inside the run, and a
    // piece's name is the end of another's ("B.12" and "AB.12" would both end in "B.12").
    constexpr std::size_t kPieces = 10000;
    // awk lets a whole set pass without a loop over its pieces; a faulty one is still named.
    const Strings logged = {"ls", "cat", "awk"};
    setDir = dir / "many/";
    fs::create_directory(setDir);
    outputName = "DATA.BIN";
    ShJoinerSet set{outputName, {}, std::nullopt};
    for (std::size_t i = 0; i < kPieces; ++i) {
        const std::string name = (i % 2 ? "A" : "") + outputName + PieceSuffix(i);
        const std::string bytes(1 + i % 3, static_cast<char>('a' + i % 26));
        WriteFileBytes(setDir + name, bytes);
        whole += bytes;
        set.pieces.push_back({name, static_cast<std::int64_t>(bytes.size())});
    }
    set.sha256Hex = Sha256Hex(whole, dir.Path());
    script = setDir + "JOIN.sh";
    WriteFileBytes(script, ShJoinerScript(set));
    const std::string victim = setDir + set.pieces[7777].name;
    const std::string victimBytes = ReadFileBytes(victim);
    // Stand-ins that count how often they run, then run the real tool.
    std::vector<Strings> counting;
    for (const std::string& tool : logged) {
        counting.push_back(
            {tool, "echo >> \"" + dir / "runs" + "\"\nexec " + FindTool(tool) + " \"$@\"\n"});
    }
    Strings tools = kJoinTools;
    std::erase_if(tools, [&](const std::string& t) {
        return std::find(logged.begin(), logged.end(), t) != logged.end();
    });
    tools.push_back("sha256sum");
    const std::string path = FakePath(tools, counting);
    for (const Shell& shell : Shells()) {
        // A line for each piece joined: 10000 processes where printf is no built-in, slower
        // than the shell's alarm allows.
        if (!shell.printfBuiltIn) {
            continue;
        }
        for (const char* fault : {"none", "missing", "short"}) {
            SCOPED_TRACE(std::string(shell.name) + " / " + fault);
            if (std::string(fault) == "missing") {
                fs::remove(victim);
            } else if (std::string(fault) == "short") {
                fs::resize_file(victim, 0);
            }
            ShellRun run = Join(shell, {path, ""});
            if (std::string(fault) == "none") {
                EXPECT_EQ(run.status, 0) << run.err;
                EXPECT_EQ(ReadFileBytes(Output()), whole);
                EXPECT_NE(run.out.find("チェックサムが一致しました。"), std::string::npos);
                // ls, awk and cat once a batch (four here), ls once more for the result.
                EXPECT_LE(ReadFileBytes(dir / "runs").size(), 13u);
                fs::remove(Output());
            } else {
                EXPECT_EQ(run.status, 1);
                const std::string says =
                    std::string(fault) == "missing"
                        ? " がありません。"
                        : " の大きさが違います（2 バイトのはずが 0 バイトです）。";
                EXPECT_EQ(run.err.find("error) " + set.pieces[7777].name + says), 0u) << run.err;
                EXPECT_FALSE(FileExists(Output()));
                WriteFileBytes(victim, victimBytes);
            }
            fs::remove(dir / "runs");
        }
    }
}

TEST_F(ShJoinerTest, WorksFromItsOwnFolderAndByAnAbsolutePathWhateverTheFolderIsCalled) {
    // A folder name that ends in a newline is lost by a plain $(dirname ...).
    for (const char* folder : {"plain", "ends in a newline\n", "-日本語 'x'"}) {
        for (const Shell& shell : Shells()) {
            SCOPED_TRACE(std::string(shell.name) + " / " + folder);
            MakeSet("DATA.LZH", {700, 300}, true, folder);
            ShellRun own = RunShell(shell, {"JOIN.sh"}, setDir, dir.Path());
            EXPECT_EQ(own.status, 0) << own.out << own.err;
            EXPECT_EQ(ReadFileBytes(Output()), whole);
            fs::remove(Output());
            ShellRun absolute = RunShell(shell, {script}, "/", dir.Path());
            EXPECT_EQ(absolute.status, 0) << absolute.out << absolute.err;
            EXPECT_EQ(ReadFileBytes(Output()), whole);
            fs::remove_all(setDir);
        }
    }
}

TEST_F(ShJoinerTest, ASetThatIsNotWholeChangesNothing) {
    struct Fault {
        const char* what;
        void (*apply)(ShJoinerTest&);
        const char* message;
    };
    const std::vector<Fault> faults = {
        {"a missing piece", [](ShJoinerTest& t) { fs::remove(t.Piece(1)); }, "がありません。"},
        {"a short piece", [](ShJoinerTest& t) { fs::resize_file(t.Piece(2), 516); },
         "の大きさが違います（517 バイトのはずが 516 バイトです）。"},
        {"a long piece", [](ShJoinerTest& t) { fs::resize_file(t.Piece(0), 1001); },
         "の大きさが違います（1000 バイトのはずが 1001 バイトです）。"},
        {"a folder in a piece's place",
         [](ShJoinerTest& t) {
             fs::remove(t.Piece(1));
             fs::create_directory(t.Piece(1));
         },
         "は通常のファイルではありません。"},
        {"a FIFO in a piece's place",  // must not block the check
         [](ShJoinerTest& t) {
             fs::remove(t.Piece(1));
             ::mkfifo(t.Piece(1).c_str(), 0600);
         },
         "は通常のファイルではありません。"},
        {"a dangling link in a piece's place",
         [](ShJoinerTest& t) {
             fs::remove(t.Piece(2));
             fs::create_symlink("nowhere", t.Piece(2));
         },
         "は通常のファイルではありません。"},
        {"a damaged piece of the right size",
         [](ShJoinerTest& t) {
             std::string bytes = ReadFileBytes(t.Piece(1));
             bytes[500] ^= 1;
             WriteFileBytes(t.Piece(1), bytes);
         },
         "のチェックサムが一致しません。分割ファイルが壊れています。"},
        {"a folder of the output's name",
         [](ShJoinerTest& t) {
             fs::remove(t.Output());
             fs::create_directory(t.Output());
         },
         "という名前のフォルダがあるため、復元できません。"},
        {"a link to a folder at the output's name",
         [](ShJoinerTest& t) {
             fs::remove(t.Output());
             fs::create_directory(t.dir / "elsewhere");
             fs::create_directory_symlink(t.dir / "elsewhere", t.Output());
         },
         "という名前のフォルダがあるため、復元できません。"},
    };
    for (const Shell& shell : Shells()) {
        for (const Fault& fault : faults) {
            for (bool outputExisted : {false, true}) {
                SCOPED_TRACE(std::string(shell.name) + " / " + fault.what +
                             (outputExisted ? " / over an existing file" : ""));
                MakeSet("-it's $(x).bin", {1000, 1000, 517});
                if (outputExisted) {
                    WriteFileBytes(Output(), "the old file");
                }
                fault.apply(*this);
                const Strings before = ListDir(setDir);
                ShellRun run = Join(shell);
                EXPECT_EQ(run.status, 1) << run.out << run.err;
                EXPECT_NE(run.err.find(fault.message), std::string::npos) << run.err;
                EXPECT_NE(run.err.find("エラー"), std::string::npos);
                EXPECT_EQ(ListDir(setDir), before);
                if (outputExisted && fs::is_regular_file(Output())) {
                    EXPECT_EQ(ReadFileBytes(Output()), "the old file");
                }
                fs::remove_all(setDir);
                fs::remove_all(dir / "elsewhere");
            }
        }
    }
}

TEST_F(ShJoinerTest, APieceNamedDashIsAFileAndNotStandardInput) {
    const std::string folder = dir / "dash/";
    fs::create_directory(folder);
    WriteFileBytes(folder + "-", "one");
    WriteFileBytes(folder + "-n", "two");
    WriteFileBytes(folder + "JOIN.sh", ShJoinerScript({"--", {{"-", 3}, {"-n", 3}}, std::nullopt}));
    for (const Shell& shell : Shells()) {
        SCOPED_TRACE(shell.name);
        ShellRun run = RunShell(shell, {"JOIN.sh"}, folder, dir.Path());
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(ReadFileBytes(folder + "--"), "onetwo");
        fs::remove(folder + "--");
    }
}

TEST_F(ShJoinerTest, AnOutputNamedAsAPieceOrAsTheScriptItselfComesOutWhole) {
    // /in/DATA.000 split into another folder gives pieces DATA.000, DATA.001 and the output
    // DATA.000; /in/X.sh gives the joiner X.sh and the output X.sh.
    const std::string folder = dir / "same/";
    for (const Shell& shell : Shells()) {
        for (const char* output : {"DATA.000", "JOIN.sh"}) {
            SCOPED_TRACE(std::string(shell.name) + " / " + output);
            fs::create_directory(folder);
            const std::string one = PatternBytes(300, 1), two = PatternBytes(200, 2);
            WriteFileBytes(folder + "DATA.000", one);
            WriteFileBytes(folder + "DATA.001", two);
            WriteFileBytes(folder + "JOIN.sh",
                           ShJoinerScript({output,
                                           {{"DATA.000", 300}, {"DATA.001", 200}},
                                           Sha256Hex(one + two, dir.Path())}));
            ShellRun run = RunShell(shell, {"JOIN.sh"}, folder, dir.Path());
            EXPECT_EQ(run.status, 0) << run.out << run.err;
            EXPECT_EQ(ReadFileBytes(folder + output), one + two);
            fs::remove_all(folder);
        }
    }
}

TEST_F(ShJoinerTest, ReadsAPieceThroughALinkToARegularFile) {
    for (const Shell& shell : Shells()) {
        SCOPED_TRACE(shell.name);
        MakeSet("DATA.LZH", {100, 50});
        fs::rename(Piece(0), dir / "elsewhere");
        fs::create_symlink(dir / "elsewhere", Piece(0));
        ShellRun run = Join(shell);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(ReadFileBytes(Output()), whole);
        fs::remove_all(setDir);
    }
}

TEST_F(ShJoinerTest, ReplacesTheOutputsNameAndNotAFileItLinksTo) {
    for (const Shell& shell : Shells()) {
        for (bool symbolic : {true, false}) {
            SCOPED_TRACE(std::string(shell.name) + (symbolic ? " / symbolic" : " / hard"));
            MakeSet("DATA.LZH", {100, 50});
            WriteFileBytes(dir / "target", "someone else's");
            if (symbolic) {
                fs::create_symlink(dir / "target", Output());
            } else {
                fs::create_hard_link(dir / "target", Output());
            }
            ShellRun run = Join(shell);
            EXPECT_EQ(run.status, 0) << run.out << run.err;
            EXPECT_FALSE(fs::is_symlink(Output()));
            EXPECT_EQ(ReadFileBytes(Output()), whole);
            EXPECT_EQ(ReadFileBytes(dir / "target"), "someone else's");
            fs::remove_all(setDir);
        }
    }
}

TEST_F(ShJoinerTest, ChecksTheHashWithWhicheverToolThereIs) {
    // A stand-in for macOS's shasum that takes nothing but -a 256.
    const Strings shasum = {"shasum",
                            "[ \"$1\" = -a ] && [ \"$2\" = 256 ] && [ $# = 2 ] || exit 2\n"
                            "exec " +
                                FindTool("sha256sum") + "\n"};
    // sha256sum is first choice: a broken one is not passed over for shasum.
    const Strings brokenSha256sum = {"sha256sum", "exit 1\n"};
    struct Case {
        const char* what;
        std::vector<Strings> tools;  // stand-ins on the PATH beside the joining tools
        bool damaged;
        int status;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"shasum alone", {shasum}, false, 0, "チェックサムが一致しました。"},
        {"shasum alone, damaged", {shasum}, true, 1, "のチェックサムが一致しません。"},
        {"neither", {}, false, 0, "チェックサムは確かめていません。"},
        {"neither, damaged: the join goes on unchecked",
         {},
         true,
         0,
         "チェックサムは確かめていません。"},
        {"a sha256sum that fails",
         {brokenSha256sum, shasum},
         false,
         1,
         "のチェックサムを計算できませんでした。"},
    };
    for (const Shell& shell : Shells()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(shell.name) + " / " + c.what);
            MakeSet("DATA.LZH", {600, 400});
            if (c.damaged) {
                std::string bytes = ReadFileBytes(Piece(0));
                bytes[0] ^= 0x80;
                WriteFileBytes(Piece(0), bytes);
            }
            std::string path = FakePath(kJoinTools, c.tools);
            ShellRun run = Join(shell, {path, ""});
            EXPECT_EQ(run.status, c.status) << run.out << run.err;
            EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
            EXPECT_EQ(FileExists(Output()), c.status == 0);
            EXPECT_EQ(ListDir(setDir).size(), c.status == 0 ? 4u : 3u);
            fs::remove_all(setDir);
            fs::remove_all(dir / "bin");
        }
    }
}

TEST_F(ShJoinerTest, WithoutARecordedHashItJoinsAndSaysNothingOfChecksums) {
    for (const Shell& shell : Shells()) {
        SCOPED_TRACE(shell.name);
        MakeSet("DATA.LZH", {600, 400}, false);
        ShellRun run = Join(shell);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(ReadFileBytes(Output()), whole);
        EXPECT_EQ(run.out.find("チェックサム"), std::string::npos) << run.out;
        fs::remove_all(setDir);
    }
}

TEST_F(ShJoinerTest, AJoinThatFailsOrIsStoppedMidwayLeavesNoTrace) {
    // Each stand-in for cat copies its piece, then does something to the run.
    const std::string cat = FindTool("cat");
    struct Case {
        const char* what;
        std::string catScript;
        bool withHash;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"cat fails (a full disk)", cat + " \"$@\"; exit 1\n", true, "を結合できませんでした。"},
        {"TERM", cat + " \"$@\"; kill -TERM $PPID\n", true, "中断しました。"},
        {"INT", cat + " \"$@\"; kill -INT $PPID\n", true, "中断しました。"},
        {"HUP", cat + " \"$@\"; kill -HUP $PPID\n", true, "中断しました。"},
        // Without a hash, the size of the result still shows a piece that changed meanwhile.
        {"a piece grows during the join", "printf x >> \"$2\"; exec " + cat + " \"$@\"\n", false,
         "の大きさが違います。結合中に分割ファイルが変わりました。"},
    };
    for (const Shell& shell : Shells()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(shell.name) + " / " + c.what);
            MakeSet("DATA.LZH", {600, 400}, c.withHash);
            WriteFileBytes(Output(), "the old file");
            Strings tools = kJoinTools;
            std::erase(tools, "cat");
            tools.push_back("sha256sum");
            ShellRun run = Join(shell, {FakePath(tools, {{"cat", c.catScript}}), ""});
            EXPECT_EQ(run.status, 1) << run.out << run.err;
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
            EXPECT_EQ(ReadFileBytes(Output()), "the old file");
            EXPECT_EQ(ListDir(setDir).size(), 4u);  // script, two pieces, the old file
            fs::remove_all(setDir);
            fs::remove_all(dir / "bin");
        }
    }
}

TEST_F(ShJoinerTest, AFolderItCannotWriteToChangesNothing) {
    // A mkdir that fails as in a read-only folder (a permission test would pass for root).
    Strings tools = kJoinTools;
    std::erase(tools, "mkdir");
    for (const Shell& shell : Shells()) {
        SCOPED_TRACE(shell.name);
        MakeSet("DATA.LZH", {10, 10});
        ShellRun run = Join(shell, {FakePath(tools, {{"mkdir", "exit 1\n"}}), ""});
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.err.find("このフォルダに書き込めません。"), std::string::npos) << run.err;
        EXPECT_EQ(ListDir(setDir).size(), 3u);
        fs::remove_all(setDir);
        fs::remove_all(dir / "bin");
    }
}

TEST_F(ShJoinerTest, ANameItCannotCarryGivesAScriptThatRefusesAndChangesNothing) {
    // A slash would reach outside the folder; control characters would break the script's
    // lines or drive the terminal through its messages.
    const Strings names = {"../escape", "a\nb", "cr\r", "\x1b[31mred"};
    for (const std::string& bad : names) {
        for (bool inOutput : {true, false}) {
            SCOPED_TRACE(bad + (inOutput ? " as the output" : " as a piece"));
            ShJoinerSet set{inOutput ? bad : "DATA.LZH", {{"DATA.000", 1}}, std::nullopt};
            if (!inOutput) {
                set.pieces.push_back({bad, 1});
            }
            std::string text = ShJoinerScript(set);
            EXPECT_EQ(text.rfind("#!/bin/sh\n", 0), 0u);
            EXPECT_EQ(text.find(bad), std::string::npos);
            const std::string folder = dir / "refuse/";
            fs::create_directory(folder);
            WriteFileBytes(folder + "DATA.000", "x");
            WriteFileBytes(folder + "JOIN.sh", text);
            for (const Shell& shell : Shells()) {
                ShellRun run = RunShell(shell, {"JOIN.sh"}, folder, dir.Path());
                EXPECT_EQ(run.status, 1) << shell.name;
                EXPECT_NE(run.err.find("shファイルでは扱えません。"), std::string::npos);
            }
            EXPECT_EQ(ListDir(folder), (Strings{"DATA.000", "JOIN.sh"}));
            fs::remove_all(folder);
        }
    }
}

}  // namespace
}  // namespace zelto
