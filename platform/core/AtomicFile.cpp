/*
 * Replaces a file whole and reads one back within a size bound, using POSIX calls. write() first
 * clears temporaries a killed writer left. It then writes into a fresh temporary beside the
 * target, flushes and closes it, renames it over the target and flushes the folder; a failing step
 * removes the temporary and logs. readWhole() sorts each way a read can end into missing, lasting
 * damage or a retryable couldNotRead, and read() narrows that to bytes or an error text.
 * setAside() moves a damaged file to an unused timestamped name, and two process-wide hooks, set
 * only through the testing setters, watch chunk progress and inject open failures.
 */
#include "platform/core/AtomicFile.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// At most this many bytes go to one write call, and the read buffer has this size; a 150 KiB
// payload that the system takes whole goes out as 64, 64 and 22 KiB.
constexpr std::size_t kChunk = 64 * 1024;

// Function-local statics, so each hook exists on first use whatever the order of static
// initialisation; both stay empty until a testing setter fills them.
AtomicFile::ChunkHook& chunkHook() {
    static AtomicFile::ChunkHook hook;
    return hook;
}

AtomicFile::ReadFault& readFault() {
    static AtomicFile::ReadFault fault;
    return fault;
}

// Loops because write() may take fewer bytes than asked. A call cut short by a signal is retried;
// any other error returns false with errno left for fail() to report. The hook gets the running
// total, e.g. 65536, then 131072.
bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t piece = std::min(kChunk, bytes.size() - done);
        ssize_t n = ::write(fd, bytes.data() + done, piece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        done += static_cast<std::size_t>(n);
        if (chunkHook())
            chunkHook()(done);
    }
    return true;
}

// Flushes the folder's list of names so that a rename made in it reaches the disk; a folder that
// cannot be opened is passed over without effect on the result.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// errno is saved first because close, unlink and logging may change it. fd is closed only when
// still open (-1 means none or already closed), and the temporary is unlinked only when named, so
// a failed write leaves the target as it was. The result is always false, so callers can return it
// directly.
bool fail(const std::filesystem::path& path, const char* step, int fd, const std::string& temp) {
    int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!temp.empty())
        ::unlink(temp.c_str());
    log("atomic file: " + std::string(step) + " " + path.string() + " failed: " + std::strerror(error));
    return false;
}

// Fills errorText only when the caller passed one; the result is always empty.
std::optional<std::string> failedRead(std::string* errorText, std::string problem) {
    if (errorText)
        *errorText = std::move(problem);
    return std::nullopt;
}

std::string tooLarge(std::size_t maxBytes) {
    return "larger than " + std::to_string(maxBytes) + " bytes";
}

// A compact UTC stamp from the four-digit year down to seconds, ending in Z; two set-asides within
// the same second get the same stamp, which freeName then tells apart.
std::string fileTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Tries base, then base-2, base-3 and so on until no entry of that name exists. An error while
// checking also ends the search on that candidate.
std::filesystem::path freeName(const std::filesystem::path& base) {
    std::error_code error;
    auto candidate = base;
    // The name itself, not where it leads: a link to nowhere kept aside before is taken too.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, error)); ++n)
        candidate = base.string() + "-" + std::to_string(n);
    return candidate;
}

} // namespace

// The steps keep the target replaced only by a complete, flushed file. The temporary sits in the
// target's folder, so the rename stays within one file system. The mode is set before any byte is
// written, and fsync comes before the rename, so a crash cannot leave the target name on unflushed
// data.
bool AtomicFile::write(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    // What a killed writer left would otherwise stay for good, and may hold an old secret.
    removeLeftovers(path);
    std::string temp = path.string() + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(path, "creating a temporary file for", -1, "");
    if (::fchmod(fd, mode) != 0)
        return fail(path, "setting the mode of", fd, temp);
    if (!writeAll(fd, bytes))
        return fail(path, "writing", fd, temp);
    if (::fsync(fd) != 0)
        return fail(path, "flushing", fd, temp);
    // close may report a delayed write error; the descriptor is gone either way, so -1 keeps
    // fail() from closing it again.
    if (::close(fd) != 0)
        return fail(path, "closing", -1, temp);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail(path, "renaming over", -1, temp);
    // A bare file name has no parent, so the current folder is the one flushed.
    syncFolder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
    return true;
}

std::optional<std::string> AtomicFile::read(const std::filesystem::path& path, std::string* errorText,
                                            std::size_t maxBytes) {
    auto reading = readWhole(path, maxBytes);
    if (!reading.bytes)
        return failedRead(errorText, reading.problem);
    return reading.bytes;
}

// Each failed open leads to one outcome: no entry at all gives missing, a dangling link or loop
// gives lasting damage, and EMFILE or EACCES gives couldNotRead. A non-zero value from the test
// fault hook stands in for the open and is handled exactly like that errno.
AtomicFile::Reading AtomicFile::readWhole(const std::filesystem::path& path, std::size_t maxBytes) {
    auto couldNotRead = [](int error) { return Reading{std::nullopt, std::strerror(error), true}; };
    int fault = readFault() ? readFault()(path) : 0;
    // Not blocking: a pipe put where the file belongs must not hang the app at start.
    int fd = fault != 0 ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int error = fault != 0 ? fault : errno;
        // A loop of links, a socket or a device: not a file, now or later.
        if (error == ELOOP || error == ENXIO || error == ENODEV)
            return Reading{std::nullopt, std::strerror(error), false};
        if (error != ENOENT && error != ENOTDIR)
            return couldNotRead(error);
        // Nothing to follow: nothing there at all, or a link to nowhere, which stays so.
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return Reading{std::nullopt, std::strerror(errno), false, true};
            return couldNotRead(errno);
        }
        // Followed once more: a link whose file came into being since the open is no link to nowhere.
        struct stat target {};
        // The link is followed once more; a target that exists by now falls through to
        // couldNotRead, so the next read retries instead of setting the file aside.
        if (S_ISLNK(entry.st_mode) && ::stat(path.c_str(), &target) != 0 &&
            (errno == ENOENT || errno == ENOTDIR))
            return Reading{std::nullopt, "a link to nowhere", false};
        // Came into being since: the next read sees it.
        return couldNotRead(error);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        ::close(fd);
        return couldNotRead(error);
    }
    // Type and size are judged on the open descriptor, so swapping the path after the open cannot
    // change the verdict. Any problem here skips the read loop: with maxBytes 1000 and st_size
    // 1200, the problem is "larger than 1000 bytes" and nothing is read.
    std::string problem = S_ISDIR(info.st_mode)                                  ? std::strerror(EISDIR)
                          : !S_ISREG(info.st_mode)                               ? "not a regular file"
                          : static_cast<std::uintmax_t>(info.st_size) > maxBytes ? tooLarge(maxBytes)
                                                                                 : "";
    int readError = 0;
    std::string bytes;
    std::string buffer(kChunk, '\0');
    while (problem.empty()) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A read that fails halfway gives nothing, never a part taken for the whole.
        if (n < 0)
            readError = errno;
        if (n <= 0)
            break;
        // bytes can pass maxBytes by up to one chunk before the check ends the loop; those bytes
        // are then dropped with the result.
        bytes.append(buffer, 0, static_cast<std::size_t>(n));
        // One that grows while it is read is held to the same bound.
        if (bytes.size() > maxBytes)
            problem = tooLarge(maxBytes);
    }
    ::close(fd);
    // A read error outranks a size problem, so it is reported as retryable.
    if (readError != 0)
        return couldNotRead(readError);
    if (!problem.empty())
        return Reading{std::nullopt, problem, false};
    return Reading{std::move(bytes), "", false};
}

// Removes each entry in the target's folder whose name starts with the target's name plus ".tmp-".
// A listing error ends the scan, and a removal error goes into the same error code, so a failed
// removal ends it too.
void AtomicFile::removeLeftovers(const std::filesystem::path& path) {
    std::error_code error;
    std::string prefix = path.filename().string() + ".tmp-";
    auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (it->path().filename().string().starts_with(prefix))
            std::filesystem::remove(it->path(), error);
    }
}

void AtomicFile::setChunkHookForTesting(ChunkHook hook) {
    chunkHook() = std::move(hook);
}

void AtomicFile::setReadFaultForTesting(ReadFault fault) {
    readFault() = std::move(fault);
}

// freeName picks an unused name first, because a rename onto an existing file would replace it;
// the file stays in its own folder.
std::optional<std::filesystem::path> AtomicFile::setAside(const std::filesystem::path& path,
                                                          std::string* errorText) {
    auto aside = freeName(path.string() + ".corrupt-" + fileTimestamp());
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    if (!error)
        return aside;
    if (errorText)
        *errorText = error.message();
    return std::nullopt;
}

} // namespace platform
