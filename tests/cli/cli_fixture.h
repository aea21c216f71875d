// A temporary folder per test with a data folder for inputs and outputs; zelto-cli runs from the
// top folder, whose hidden .config holds the (normally empty) option store.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_runner.h"
#include "temp_dir.h"

namespace zelto::testing {

class CliTest : public ::testing::Test {
  protected:
    CliTest();

    // A path inside the data folder.
    std::string Data(const std::string& name = "") const { return m_data + name; }
    CliResult Run(const std::vector<std::string>& args, const CliStart& start = {}) const {
        return RunCli(m_root.Path(), args, start);
    }
    // Sizes of the named files in the data folder, in the order given (-1 when missing).
    std::vector<long long> Sizes(const std::vector<std::string>& names) const;

    TempDir m_root;
    std::string m_data;
};

// A job's failure on stderr: one line, the program's name, the sentence without its full stop
// and the file quoted.
inline std::string FailureLine(std::string sentence, const std::string& path) {
    if (sentence.ends_with("。")) {
        sentence.resize(sentence.size() - std::string("。").size());
    }
    return "zelto-cli: " + sentence + ": '" + path + "'\n";
}

// The last line of a usage error: the help of the command given, or the program's.
inline std::string UsageHint(const std::string& command = "") {
    return "詳しくは 'zelto-cli" + (command.empty() ? "" : " " + command) +
           " --help' を見てください。";
}

}  // namespace zelto::testing
