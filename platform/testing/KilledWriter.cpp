/*
 * Forks a child to run the save, with a pipe through which the child reports that it is midway.
 * The parent then sends SIGKILL and checks that this signal is what ended the child.
 */
#include "platform/testing/KilledWriter.h"

#include "platform/core/AtomicFile.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::testing {

bool KilledWriter::killMidway(const std::function<void(const std::function<void()>& signalReady)>& save) {
    int ready[2];
    if (::pipe(ready) != 0)
        return false;
    pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::close(ready[0]);
        // Writes one byte, then blocks for good, so the child is still midway when the kill
        // arrives.
        auto signalReady = [&ready] {
            char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            for (;;)
                ::pause();
        };
        // Every chunk AtomicFile writes in the child raises the signal, so the child dies at its
        // first chunk.
        AtomicFile::setChunkHookForTesting([&signalReady](std::size_t) { signalReady(); });
        save(signalReady);
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // read gets end of file when the child exits without signalling, because the parent has closed
    // its own write end and the child's end closes on exit.
    bool midway = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (midway)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return midway && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace platform::testing
