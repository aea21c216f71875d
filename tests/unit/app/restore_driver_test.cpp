// The job driver's restore side: what a stop the user chose, or a No to replacing a file, says.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/job_driver.h"
#include "file_size_limit.h"
#include "progress/job_phases.h"
#include "scripted_host.h"
#include "temp_dir.h"
#include "text/language.h"

namespace zelto {
namespace {

using Names = std::vector<std::string>;
using testing::ReadFileBytes;
using testing::ScriptedHost;
using testing::TempDir;
using testing::WriteFileBytes;
using enum Answer;

class RestoreDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetLanguage(Language::English);
        WriteFileBytes(dir / "IN.BIN", std::string(2500, 'x'));
        SplitOptions split;
        split.cutSize = 1000;
        ASSERT_EQ(ExecuteSplit(host, dir / "IN.BIN", split), 0);
        host = ScriptedHost();
    }
    void TearDown() override { SetLanguage(LanguageFromEnvironment()); }

    TempDir dir;
    ScriptedHost host;
};

// Every restore the driver runs draws its one bar from 0 to its end, never back: from a list
// or a first piece, into a file or to standard output (which a plan that left it out kept at
// 0 %).
TEST_F(RestoreDriverTest, EveryRestoreDrawsItsBarToTheEnd) {
    for (const bool toStdout : {false, true}) {
        for (const char* from : {"IN.zlt", "IN.0"}) {
            SCOPED_TRACE(std::string(from) + (toStdout ? " to standard output" : ""));
            std::filesystem::remove(dir / "IN.BIN");
            ScriptedHost restoring;
            RestoreRequest request;
            request.path = dir / from;
            request.toStandardOutput = toStdout;
            const int saved = ::dup(STDOUT_FILENO);
            const int sink = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(saved, 0);
            ASSERT_GE(sink, 0);
            if (toStdout) {
                ::dup2(sink, STDOUT_FILENO);
            }
            const int status = ExecuteRestore(restoring, request);
            ::dup2(saved, STDOUT_FILENO);
            ::close(saved);
            ::close(sink);
            EXPECT_EQ(status, 0) << ::testing::PrintToString(restoring.BoxTexts());
            EXPECT_EQ(ReadFileBytes(dir / (toStdout ? "out" : "IN.BIN")), std::string(2500, 'x'));
            const std::vector<std::int64_t> positions = restoring.BarPositions();
            ASSERT_FALSE(positions.empty());
            EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
            EXPECT_EQ(positions.back(), CJobPhases::kFine);
        }
    }
}

TEST_F(RestoreDriverTest, AStopSaysNothingWasWritten) {
    RestoreOptions options;
    options.message = 1;
    // From the list and from the first piece, stopped at the start and before the last piece.
    for (const std::string& from : {dir / "IN.zlt", dir / "IN.0"}) {
        for (const std::vector<Answer>& answers :
             {std::vector<Answer>{No, Yes}, std::vector<Answer>{Yes, Yes, Yes, No, Yes}}) {
            WriteFileBytes(dir / "IN.BIN", "kept");
            host = ScriptedHost();
            host.queue.assign(answers.begin(), answers.end());
            EXPECT_EQ(ExecuteRestore(host, from, options), 1) << from;
            EXPECT_EQ(host.BoxTexts().back(),
                      "The restore was stopped. Nothing was written, and no existing file was "
                      "changed.")
                << from;
            EXPECT_EQ(ReadFileBytes(dir / "IN.BIN"), "kept") << from;
        }
    }
}

TEST_F(RestoreDriverTest, ANoToReplacingAFileSaysItIsLeftUnchanged) {
    // Without a check file naming it, the join's file is named after the pieces and may be
    // another file: it is replaced only when asked.
    std::filesystem::remove(dir / "IN.sha256");
    WriteFileBytes(dir / "IN", "another file");
    host.Answers({No});
    EXPECT_EQ(ExecuteRestore(host, dir / "IN.0", RestoreOptions{}), 1);
    EXPECT_EQ(host.BoxTexts(),
              (Names{"'" + dir / "IN" + "' already exists. Replace it?",
                     "'" + dir / "IN" + "' is left unchanged; nothing was written."}));
    EXPECT_EQ(ReadFileBytes(dir / "IN"), "another file");
}

// A file error (here a write past ulimit -f) ends the restore with its report and the word that
// nothing was written, and no summary after them.
TEST_F(RestoreDriverTest, AFileErrorSaysNothingWasWrittenInEnglish) {
    WriteFileBytes(dir / "IN.BIN", "kept");
    for (const std::string& from : {dir / "IN.zlt", dir / "IN.0"}) {
        host = ScriptedHost();
        {
            testing::FileSizeLimit limit(1500);
            EXPECT_EQ(ExecuteRestore(host, from, RestoreOptions{}), 1) << from;
        }
        ASSERT_FALSE(host.BoxTexts().empty()) << from;
        EXPECT_EQ(host.BoxTexts().back(), "Nothing was written, and no existing file was changed.")
            << from;
        EXPECT_EQ(ReadFileBytes(dir / "IN.BIN"), "kept") << from;
    }
}

}  // namespace
}  // namespace zelto
