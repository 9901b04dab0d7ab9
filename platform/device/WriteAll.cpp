/*
 * Tries send with MSG_NOSIGNAL first, so a peer that hung up yields an error instead of SIGPIPE,
 * and switches to write for good once the descriptor reports ENOTSOCK.
 */
#include "platform/device/WriteAll.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    bool socket = true;
    while (done < bytes.size()) {
        ssize_t n = socket ? send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL)
                           : write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == ENOTSOCK && socket) {
            socket = false;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write or any error other than EINTR ends with false; empty input returns
        // true without a call.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace platform
