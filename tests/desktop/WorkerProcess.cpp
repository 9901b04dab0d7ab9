#include "WorkerProcess.h"

#include "DisplayTools.h"

#include <csignal>
#include <glib.h>
#include <sys/wait.h>

namespace desktoptest {

std::string WorkerProcess::executable() {
    return PELORIN_WORKER_EXECUTABLE;
}

WorkerProcess::WorkerProcess(const std::string& dataFolder, std::vector<std::string> arguments,
                             std::map<std::string, std::string> environment) {
    gchar** env = g_get_environ();
    environment.emplace("XDG_DATA_HOME", dataFolder);
    environment.emplace("XDG_RUNTIME_DIR", dataFolder + "/run");
    g_mkdir_with_parents((dataFolder + "/run").c_str(), 0700);
    for (const auto& [name, value] : environment)
        env = g_environ_setenv(env, name.c_str(), value.c_str(), TRUE);
    std::string program = executable();
    std::vector<char*> argv{program.data()};
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    GPid pid = 0;
    if (g_spawn_async(nullptr, argv.data(), env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid, nullptr))
        pid_ = pid;
    g_strfreev(env);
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
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int WorkerProcess::stop(double timeout) {
    if (pid_ <= 0)
        return -1;
    kill(pid_, SIGTERM);
    const pid_t pid = pid_;
    int status = wait(timeout);
    if (status < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid_ = -1;
    }
    return status;
}

} // namespace desktoptest
