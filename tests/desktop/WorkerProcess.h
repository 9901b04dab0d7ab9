#pragma once

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace desktoptest {

// The real pelorin-worker as a child process, with its data in a folder of the test's own and
// its standard error in a file there.
class WorkerProcess {
public:
    // The executable the build made.
    static std::string executable();

    WorkerProcess(const std::string& dataFolder, std::vector<std::string> arguments,
                  std::map<std::string, std::string> environment = {});
    ~WorkerProcess();
    WorkerProcess(const WorkerProcess&) = delete;
    WorkerProcess& operator=(const WorkerProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Waits for the exit (while GLib's loop turns); the exit status, or -1 after the time-out.
    int wait(double timeout);
    // SIGTERM, then the exit status. The sanitizers' leak check at exit alone takes seconds on
    // a busy machine; the bound only keeps a hung app from hanging the suite.
    int stop(double timeout = 60);
    // What the app wrote to its standard error so far.
    std::string errorOutput() const;

private:
    pid_t pid_ = -1;
    std::string errorFile_;
};

} // namespace desktoptest
