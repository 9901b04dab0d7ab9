/*
 * Spawns a command with its standard output on a pipe and its standard error on /dev/null, times
 * it from just before the spawn until awaitMarker has read a whole marker line, then reaps it with
 * wait4 for its peak resident set. The child's environment is this process's, with each override
 * replacing the variable of that name. A child with no line by the deadline is killed and still
 * reaped, and failures come back as text in Figures.
 */
#include "ProcessStart.h"

#include "platform/core/StartupProbe.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves declaring environ to the program.
extern char** environ;

namespace startupbench {
namespace {

using Clock = std::chrono::steady_clock;

// An entry's name is the text before its first '=', or the whole entry when it has none; overrides
// come last in key order, so XDG_DATA_HOME=/x among the overrides drops the inherited
// XDG_DATA_HOME.
std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& overrides) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string line = *entry;
        if (!overrides.count(line.substr(0, line.find('='))))
            result.push_back(line);
    }
    for (const auto& [name, value] : overrides)
        result.push_back(name + "=" + value);
    return result;
}

// The pointers point into texts, which must outlive them unchanged; the trailing null ends the
// list as posix_spawn requires.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// Reads the child's output until the first-frame line or the deadline; false when it ended
// or went quiet without one.
bool awaitMarker(int fd, Clock::time_point deadline) {
    std::string output;
    char buffer[512];
    // Needs a newline after the marker, so a line split across reads waits for more input; poll
    // takes whole milliseconds, so less than one left counts as timed out.
    while (output.find(platform::StartupProbe::marker) == std::string::npos ||
           output.find('\n', output.find(platform::StartupProbe::marker)) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return false;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // Zero is end of file: the child closed its output without the line.
        if (got <= 0)
            return false;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

std::string describe(int status) {
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    return "signal " + std::to_string(WTERMSIG(status));
}

} // namespace

ProcessStart::Figures ProcessStart::run(const std::vector<std::string>& command,
                                        const std::map<std::string, std::string>& environment,
                                        double timeoutSeconds) {
    Figures figures;
    int pipeFds[2];
    // Close-on-exec keeps both ends out of the child; the dup2 below gives it a standard output
    // copy without the flag.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        figures.failure = "no pipe";
        return figures;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    auto arguments = command;
    auto variables = mergedEnvironment(environment);
    auto argv = pointers(arguments);
    auto envp = pointers(variables);

    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end so that read sees end of file once the child's copy closes.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        figures.failure = "cannot start " + command.front();
        return figures;
    }
    const bool marked = awaitMarker(pipeFds[0], start + std::chrono::duration_cast<Clock::duration>(
                                                            std::chrono::duration<double>(timeoutSeconds)));
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    close(pipeFds[0]);
    // Killing first keeps wait4 from blocking on a child that never ends.
    if (!marked)
        kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // On Linux ru_maxrss is in kilobytes.
    figures.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (!marked)
        figures.failure = command.front() + ": no first frame within the time-out (" + describe(status) + ")";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        figures.failure = command.front() + ": " + describe(status) + " after the first frame";
    return figures;
}

} // namespace startupbench
