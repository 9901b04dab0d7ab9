/*
 * Starts the worker executable as a child process with a private data folder and its standard
 * error sent to a file there, then collects or forces its exit. The constructor builds the child's
 * environment and argument list and spawns it unreaped, so wait can read its status with waitpid.
 * stop sends SIGTERM and falls back to SIGKILL, and the destructor calls stop while the child is
 * still known. pid_ is the shared state: positive while the child runs, -1 once it has been reaped
 * or if spawning failed.
 */
#include "WorkerProcess.h"

#include "DisplayTools.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <glib.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace desktoptest {

std::string WorkerProcess::executable() {
    return PELORIN_WORKER_EXECUTABLE;
}

WorkerProcess::WorkerProcess(const std::string& dataFolder, std::vector<std::string> arguments,
                             std::map<std::string, std::string> environment) {
    gchar** env = g_get_environ();
    // emplace leaves a caller's own XDG_DATA_HOME or XDG_RUNTIME_DIR in place; the setenv loop
    // below then overrides whatever the test process inherited.
    environment.emplace("XDG_DATA_HOME", dataFolder);
    environment.emplace("XDG_RUNTIME_DIR", dataFolder + "/run");
    g_mkdir_with_parents((dataFolder + "/run").c_str(), 0700);
    for (const auto& [name, value] : environment)
        env = g_environ_setenv(env, name.c_str(), value.c_str(), TRUE);
    std::string program = executable();
    // argv points into program and the by-value arguments, which stay alive until the spawn call
    // below has copied them.
    std::vector<char*> argv{program.data()};
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    errorFile_ = dataFolder + "/stderr.txt";
    const int errors = open(errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    GPid pid = 0;
    // G_SPAWN_DO_NOT_REAP_CHILD leaves the exit status for waitpid in wait; the error file becomes
    // the child's standard error, and pid_ stays -1 if opening or spawning fails.
    if (errors >= 0 && g_spawn_async_with_fds(nullptr, argv.data(), env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                                              nullptr, &pid, -1, -1, errors, nullptr))
        pid_ = pid;
    if (errors >= 0)
        close(errors);
    g_strfreev(env);
}

std::string WorkerProcess::errorOutput() const {
    std::ifstream file(errorFile_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

WorkerProcess::~WorkerProcess() {
    if (pid_ > 0)
        stop();
}

int WorkerProcess::wait(double timeout) {
    if (pid_ <= 0)
        return -1;
    int status = 0;
    const bool exited = spinUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, timeout);
    if (!exited)
        return -1;
    pid_ = -1;
    // A signal death maps to the shell's convention: SIGTERM (15) gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int WorkerProcess::stop(double timeout) {
    if (pid_ <= 0)
        return -1;
    kill(pid_, SIGTERM);
    const pid_t pid = pid_;
    int status = wait(timeout);
    if (status < 0) {
        // The blocking waitpid after SIGKILL reaps the child so no zombie is left; the caller
        // still gets -1.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid_ = -1;
    }
    return status;
}

} // namespace desktoptest
