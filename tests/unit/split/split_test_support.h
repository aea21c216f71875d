// Shared helpers of the split-side tests: a folder with an input file, a scripted host, and a
// way to see what a run left on disk.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp932.h"
#include "scripted_host.h"
#include "split/split_job.h"
#include "temp_dir.h"

namespace zelto::testing {

// What a job built with these settings gets.
struct JobSettings {
    std::string destFolder;  // empty: the input's own folder
    std::int32_t pieceSize = 1000;
    std::int32_t firstNumber = 0;
    std::int32_t noZeroPad = 1;
    std::int32_t confirmEach = 0;
};

class SplitFixture : public ::testing::Test {
  protected:
    // Writes an input of `size` pattern bytes and returns its path.
    std::string MakeInput(const std::string& name, std::size_t size, std::uint32_t seed = 7) {
        input = PatternBytes(size, seed);
        WriteFileBytes(dir / name, input);
        return dir / name;
    }

    CSplitJob MakeJob(const std::string& inputPath, const JobSettings& s = {}) {
        return CSplitJob(host, inputPath, s.destFolder.empty() ? dir.Path() : s.destFolder,
                         s.pieceSize, s.firstNumber, s.noZeroPad, s.confirmEach);
    }

    // The folder's content after the run, apart from the input itself.
    std::vector<std::string> Written(const std::string& inputName) const {
        std::vector<std::string> names;
        for (const std::string& name : ListDir(dir.Path())) {
            if (name != inputName) {
                names.push_back(name);
            }
        }
        return names;
    }

    // Every way out of a run leaves the window gone, the owner enabled and the cursor normal.
    void ExpectCleanedUp() const {
        EXPECT_EQ(host.viewsAlive, 0);
        EXPECT_TRUE(host.owner.enabled);
        EXPECT_FALSE(host.waitCursorOn);
        EXPECT_EQ(host.waitBegins, host.waitEnds);
    }

    TempDir dir;
    ScriptedHost host;
    std::string input;  // the bytes of the last input made
};

// A text file as the writers make it: the CP932 form of each line followed by CR LF.
inline std::string Cp932Lines(const std::vector<std::string>& utf8Lines) {
    std::string bytes;
    for (const std::string& line : utf8Lines) {
        bytes += line + "\r\n";
    }
    return cp932::FromUtf8(bytes).value();
}

inline std::string Fixture(const std::string& name) {
    return ReadFileBytes(std::string(ZELTO_FIXTURES) + "/" + name);
}

}  // namespace zelto::testing
