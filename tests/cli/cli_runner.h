// Runs the built zelto-cli as a child process with its own option store folder, stdin from
// /dev/null (so no terminal), and stdout and stderr captured.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zelto::testing {

// The zelto-cli under test, from the test program's command line.
void SetCliPath(std::string path);
const std::string& CliPath();

struct CliResult {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// How the standard descriptors are handed to the program, and whether a test traces it.
struct CliStart {
    bool closeIn = false;  // each of 0, 1, 2 closed instead of redirected
    bool closeOut = false;
    bool closeErr = false;
    bool brokenErr = false;  // stderr a pipe whose reading end is gone
    // Stopped before exec under ptrace (PTRACE_TRACEME); the test then drives it.
    bool traced = false;
    // When above 0, the limit of open descriptors (RLIMIT_NOFILE) the program runs under.
    int openFiles = 0;
    // A file-size limit in bytes (ulimit -f), with SIGXFSZ at its default as a shell leaves
    // it; 0 for none.
    unsigned long long fileSizeLimit = 0;
    // A limit on the tasks the program may have at once, threads included (ulimit -u), with the
    // program itself the only task of its user: as root it runs as a user id no other process
    // has. 0 for none.
    unsigned long long taskLimit = 0;
    // A limit of address space in bytes (ulimit -v); 0 for none.
    unsigned long long addressSpace = 0;
    // The message language, as LANGUAGE (which decides before the other locale variables).
    const char* language = "ja";
};

class CliProcess {
  public:
    // Starts `zelto-cli args...` in `workDir`, with XDG_CONFIG_HOME and HOME inside `workDir`,
    // so that no user's store is read.
    CliProcess(const std::string& workDir, const std::vector<std::string>& args,
               const CliStart& start = {});
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    // Waits for the end and collects the output.
    CliResult Wait();
    // Collects the output of a run that a tracer of the test has waited for, with the wait
    // status it saw.
    CliResult Ended(int waitStatus);

  private:
    pid_t m_pid = -1;
    std::string m_outPath;
    std::string m_errPath;
};

CliResult RunCli(const std::string& workDir, const std::vector<std::string>& args,
                 const CliStart& start = {});

// Fails the running test when a child's exit status or output shows a sanitizer report. A
// report must fail the test even where the test expects a failure status: the sanitizers exit
// with 1 unless the test environment gives them statuses of their own.
void ExpectNoSanitizerReport(int status, const std::string& output);

}  // namespace zelto::testing
