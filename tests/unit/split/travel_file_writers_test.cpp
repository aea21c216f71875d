// What every writer of a file beside the pieces shares: the confirmation boxes, the refusals
// before anything is created, and write errors passing out. One row per writer; a new writer
// joins the table with its extension and its two questions.
#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_size_limit.h"
#include "platform/file.h"
#include "split/split_messages.h"
#include "split_test_support.h"

namespace zelto {
namespace {

using Names = std::vector<std::string>;
using testing::JobSettings;
using testing::ReadFileBytes;
using enum Answer;

struct Writer {
    const char* name;
    std::function<std::int32_t(CSplitJob&)> write;
    const char* extension;      // of the file it writes beside the pieces
    const char* startQuestion;  // asked first when each step is confirmed; none for the writers
                                // that came after the confirmation's own
    const char* stopQuestion;   // asked after a No
    // What the writer needs of the split before it: the checksum file needs its hashes.
    std::function<void(CSplitJob&)> prepare = [](CSplitJob&) {};
};

void PrintTo(const Writer& writer, std::ostream* out) {
    *out << writer.name;
}

const Writer kWriters[] = {
    {"BatchFile", &CSplitJob::WriteBatchFile, ".bat", split_text::kBatchStart,
     split_text::kBatchStopQuestion},
    {"RestoreList", &CSplitJob::WriteRestoreList, ".zlt", split_text::kListStart,
     split_text::kListStopQuestion},
    {"SumFile", &CSplitJob::WriteSumFile, ".sha256", nullptr, nullptr,
     [](CSplitJob& job) {
         job.WillWrite(false, false, true, false);
         job.Split();
     }},
    {"ShFile", &CSplitJob::WriteShFile, ".sh", nullptr, nullptr},
};

class TravelFileWriterTest : public testing::SplitFixture,
                             public ::testing::WithParamInterface<Writer> {
  protected:
    void SetUp() override { std::filesystem::create_directory(out); }

    CSplitJob Job(const std::string& inputName, std::size_t size, JobSettings s = {}) {
        s.destFolder = out;
        return Prepared(MakeJob(MakeInput(inputName, size), s));
    }
    // The job after the split the writer needs, with the split's own boxes forgotten.
    CSplitJob Prepared(CSplitJob job) {
        GetParam().prepare(job);
        host.boxes.clear();
        return job;
    }
    std::int32_t Write(CSplitJob& job) const { return GetParam().write(job); }
    std::string Written(const std::string& folder) const {
        return folder + "DATA" + GetParam().extension;
    }

    const std::string out = dir / "out/";
};

TEST_P(TravelFileWriterTest, ConfirmationBoxes) {
    const Writer& w = GetParam();
    struct Case {
        std::int32_t confirm;
        std::vector<Answer> answers;
        Names boxes;
        std::int32_t result;
    };
    std::vector<Case> cases = {{0, {}, {}, 0}, {1, {}, {}, 0}};  // the later writers never ask
    if (w.startQuestion) {
        cases = {
            {1, {Yes}, {w.startQuestion}, 0},
            {1, {No, Yes}, {w.startQuestion, w.stopQuestion}, 1},
            {1, {No, No}, {w.startQuestion, w.stopQuestion}, 0},
            {0, {}, {}, 0},
            {2, {}, {}, 0},  // only exactly 1 asks
            {-1, {}, {}, 0},
        };
    }
    for (const Case& c : cases) {
        host = testing::ScriptedHost();
        CSplitJob job = Job("DATA.LZH", 3000, {"", 1000, 0, 0, c.confirm});
        host.queue.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(Write(job), c.result) << c.confirm;
        EXPECT_EQ(host.BoxTexts(), c.boxes) << c.confirm;
        EXPECT_EQ(testing::FileExists(Written(out)), c.result == 0) << c.confirm;
        std::filesystem::remove(Written(out));
    }
}

TEST_P(TravelFileWriterTest, AFolderThatIsMissingGivesCantCreateFile) {
    CSplitJob job =
        Prepared(MakeJob(MakeInput("DATA.LZH", 3000), {dir / "missing/", 1000, 0, 0, 0}));
    EXPECT_EQ(Write(job), 1);
    // The box of the path gives the system's reason below it; the checksum file's split failed
    // as well, so it has no hashes to write and no reason of the system's.
    const std::string reason =
        std::string(GetParam().name) == "SumFile" ? "" : "\n(ファイルまたはフォルダがありません)";
    EXPECT_EQ(host.BoxTexts(), (Names{"Can't Create File", Written(dir / "missing/") + reason}));
}

TEST_P(TravelFileWriterTest, AFileThatWouldBeTheInputIsRefused) {
    const std::string path = MakeInput(std::string("DATA") + GetParam().extension, 3000);
    CSplitJob job = Prepared(MakeJob(path, {dir.Path(), 1000, 0, 0, 0}));
    EXPECT_EQ(Write(job), 1);
    EXPECT_EQ(host.BoxTexts(), (Names{split_text::kOverwritesSource, path}));
    EXPECT_EQ(ReadFileBytes(path), input);
}

TEST_P(TravelFileWriterTest, AWriteErrorPassesOut) {
    // Files are never written through a link (/dev/full would be one): a size limit stands in.
    CSplitJob job = Job("DATA.LZH", 3000);
    testing::FileSizeLimit limit(20);
    try {
        Write(job);
        ADD_FAILURE() << "a write error was reported as success";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.Path(), Written(out));
        EXPECT_EQ(e.Error(), EFBIG);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, TravelFileWriterTest, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zelto
