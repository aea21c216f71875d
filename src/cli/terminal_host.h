// The UiHost of zelto-cli: boxes become lines on stderr, questions are asked on the terminal,
// and progress windows are bars on stderr.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/status_line.h"
#include "platform/ui_host.h"

namespace zelto::cli {

// A question that nobody can answer (no terminal, no --yes, or the terminal closed). The run
// ends rather than guess; the jobs' destructors close their files on the way out.
class NoAnswerError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TerminalHost : public UiHost {
  public:
    // `assumeYes`: answer Yes to every question (--yes). `quiet`: no progress bar.
    TerminalHost(bool assumeYes, bool quiet);

    Answer MessageBox(const std::string& text, Buttons buttons) override;
    // One line, "zelto-cli: cannot create '/x.0': Permission denied".
    void ShowFailure(const Failure& failure) override;
    std::unique_ptr<ProgressView> CreateProgressView() override;
    // A line of a report on stdout, the bar wiped first so the two never share a line of the
    // terminal; the bar is drawn again below it.
    void PrintReportLine(const std::string& line);

  private:
    Answer Ask(const std::string& text);

    bool m_assumeYes;
    StatusLine m_line;
};

// y/yes/n/no in any letter case, or はい/いいえ; nullopt for anything else.
std::optional<bool> ParseYesNo(std::string_view reply);

}  // namespace zelto::cli
