// A command of the user's run through `sh -c`, fed on its standard input, as GNU split's
// --filter runs it: the command's text is passed to sh as it is, and anything a run tells it
// (the piece's name) goes only into its environment, never into the text.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace zelto {

class CommandPipe {
  public:
    CommandPipe() = default;
    CommandPipe(const CommandPipe&) = delete;
    CommandPipe& operator=(const CommandPipe&) = delete;
    // A command still running is waited for; its status is lost.
    ~CommandPipe();

    // Starts `sh -c command` with `environment` added to this process's (NAME, value), its
    // standard input the pipe, standard output and error this process's, and every signal at
    // its default action; `name` is what a write error names. False with errno when it cannot
    // be started.
    bool Start(const std::string& command, const std::string& name,
               const std::vector<std::pair<std::string, std::string>>& environment);
    // Writes all `count` bytes. A command that has stopped reading (EPIPE) takes no more, and
    // that is no failure of its own: its status says whether it did what it was asked.
    // Throws CFileException (the name given to Start) for any other write error.
    void Write(const void* buffer, std::size_t count);
    // Closes the pipe and waits for the command: its wait status (as waitpid gives it).
    int Finish();
    bool Running() const { return m_pid > 0; }

  private:
    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_name;
};

// A wait status in words for a message: "終了ステータス 3" or "シグナル 9".
std::string WaitStatusText(int status);

}  // namespace zelto
